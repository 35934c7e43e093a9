// Formats standard input to standard output through the plim library,
// with plim's options given as arguments: embed -b -i2 < in.cpp > out.cpp
// embed --version names the library linked and the header compiled with.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <plim/plim.h>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("embed: library %s, header %d.%d.%d\n", plim::version(), PLIM_VERSION_MAJOR,
                PLIM_VERSION_MINOR, PLIM_VERSION_PATCH);
    return 0;
  }
  plim::Options options = plim::options_from_arguments(args);
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string output;
  plim::Report report;
  plim::Status status = plim::format(input, output, options, &report);
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (status != plim::Status::ok) {
    // The command's message: under -m it names where the error starts.
    if (report.input_error)
      std::fputs(options.modern ? plim::input_error_text(report).c_str() : plim::input_error_message, stderr);
    std::fprintf(stderr, "embed: %s\n", plim::status_name(status));
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
