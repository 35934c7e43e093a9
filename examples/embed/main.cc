// Formats standard input to standard output through the plim library,
// with plim's options given as arguments: embed -b -i2 < in.cpp > out.cpp
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <plim/plim.h>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  plim::Options options = plim::options_from_arguments(args);
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string output;
  plim::Report report;
  plim::Status status = plim::format(input, output, options, &report);
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (status != plim::Status::ok) {
    if (report.input_error) std::fputs(plim::input_error_message, stderr);
    std::fprintf(stderr, "embed: %s\n", plim::status_name(status));
    return 1;
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
