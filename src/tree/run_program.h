// Running a program such as git without a shell: its arguments are handed
// over as they are, never spliced into a command line.
#ifndef PLIM_TREE_RUN_PROGRAM_H
#define PLIM_TREE_RUN_PROGRAM_H

#include <string>
#include <vector>

struct ProgramRun {
  std::string out;  // its standard output
  std::string err;  // its standard error
  int status = -1;  // its exit status, or 128 + the signal that ended it
};

// Runs args[0], found on PATH, with args, in the folder that the
// descriptor folder holds (any descriptor of a folder, O_PATH too), with
// standard input on /dev/null, no signal blocked and SIGPIPE at its
// default, and waits for it. Returns false with *error when it cannot be
// started (a missing program among them).
bool run_program(const std::vector<std::string>& args, int folder, ProgramRun* run,
                 std::string* error);

#endif
