// Runs the formatter in memory, as the command line would with the given
// options and standard input holding the input.
#ifndef PLIM_TESTS_SUPPORT_FORMAT_H
#define PLIM_TESTS_SUPPORT_FORMAT_H

#include <string>
#include <vector>

struct Formatted {
  std::string out;  // standard output
  std::string err;  // the input-error message, if any
  int status;       // the run's status
};

struct OutStream;

// Formats input with the options to out, input errors reported to err, and
// returns the run's status. options are arguments such as "-b" or "-i2".
int format_to(const std::string& input, const std::vector<std::string>& options,
              OutStream* out, OutStream* err);

// Formats input to strings.
Formatted format_text(const std::string& input,
                      const std::vector<std::string>& options = {});

// Only the output, for tables of cases.
std::string formatted(const std::string& input,
                      const std::vector<std::string>& options = {});

#endif
