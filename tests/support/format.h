// Runs the formatter in memory through the library, as the command would
// run it with these option arguments and standard input holding the input.
#ifndef PLIM_TESTS_SUPPORT_FORMAT_H
#define PLIM_TESTS_SUPPORT_FORMAT_H

#include <string>
#include <vector>

struct Formatted {
  std::string out;  // standard output
  std::string err;  // the input-error message the command writes, if any
  int status;       // the command's status: 0 formatted, 1 not
};

// Formats input with the options, arguments such as "-b" or "-i2".
Formatted format_text(const std::string& input,
                      const std::vector<std::string>& options = {});

// Only the output, for tables of cases.
std::string formatted(const std::string& input,
                      const std::vector<std::string>& options = {});

// What must hold of every -m output of input: a fixed point, no blank at
// a line's end, the input's program (when clang's lexer is there).
// Returns what is wrong, or nothing.
std::string output_faults(const std::string& input, const std::string& out,
                          const std::vector<std::string>& options);

#endif
