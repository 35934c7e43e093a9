// Runs the built plim binary as a user would, without a terminal.
#ifndef PLIM_TESTS_SUPPORT_RUN_BINARY_H
#define PLIM_TESTS_SUPPORT_RUN_BINARY_H

#include <string>
#include <vector>

struct BinaryRun {
  std::string out;
  std::string err;
  int status;  // exit status, or 128 + signal number
};

// Runs plim with args and stdin_text on standard input, in a new session so
// that it has no controlling terminal. stdout_path, when given, receives
// standard output instead of a capture file.
BinaryRun run_plim(const std::vector<std::string>& args, const std::string& stdin_text = "",
                   const std::string& stdout_path = "");

#endif
