#include "support/format.h"

#include <memory>

#include "driver/options.h"
#include "driver/run.h"
#include "layout/format_state.h"

int format_to(const std::string& input, const std::vector<std::string>& options,
              OutStream* out, OutStream* err) {
  std::vector<std::string> args = {"plim"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("-");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);

  FormatState state{};
  set_option_defaults(&state);
  read_arguments(&state, static_cast<int>(argv.size()), argv.data());
  auto in = std::make_unique<InStream>();
  in_open_memory(in.get(), input.data(), input.size());
  state.input = in.get();
  state.output = out;
  state.errors = err;
  int status = run_formatter(&state);
  out_flush(out);
  out_flush(err);
  return status;
}

Formatted format_text(const std::string& input, const std::vector<std::string>& options) {
  auto out = std::make_unique<OutStream>();
  auto err = std::make_unique<OutStream>();
  Formatted result;
  out_open_string(out.get(), &result.out);
  out_open_string(err.get(), &result.err);
  result.status = format_to(input, options, out.get(), err.get());
  return result;
}

std::string formatted(const std::string& input, const std::vector<std::string>& options) {
  return format_text(input, options).out;
}
