#include "support/format.h"

#include <memory>

#include "driver/options.h"
#include "driver/run.h"
#include "layout/format_state.h"

Formatted format_text(const std::string& input, const std::vector<std::string>& options) {
  std::vector<std::string> args = {"plim"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("-");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);

  FormatState state{};
  set_option_defaults(&state);
  read_arguments(&state, static_cast<int>(argv.size()), argv.data());

  auto in = std::make_unique<InStream>();
  auto out = std::make_unique<OutStream>();
  auto err = std::make_unique<OutStream>();
  Formatted result;
  in_open_memory(in.get(), input.data(), input.size());
  out_open_string(out.get(), &result.out);
  out_open_string(err.get(), &result.err);
  state.input = in.get();
  state.output = out.get();
  state.errors = err.get();
  result.status = run_formatter(&state);
  out_flush(out.get());
  out_flush(err.get());
  return result;
}

std::string formatted(const std::string& input, const std::vector<std::string>& options) {
  return format_text(input, options).out;
}
