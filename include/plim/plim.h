// plim: reformats C++ source text. This header, with the plim/version.h it
// includes, is the library's whole contract; it needs C++17 and nothing
// beyond the standard library.
//
// Every call formats one input from its first byte to its end in a run of
// its own: no state is shared between calls, so any number of calls may run
// at the same time on different threads. Nothing here prints, exits or
// reads the terminal.
#ifndef PLIM_PLIM_H
#define PLIM_PLIM_H

#include <string>
#include <string_view>
#include <vector>

#include "plim/version.h"  // PLIM_VERSION_MAJOR, PLIM_VERSION_MINOR, PLIM_VERSION_PATCH

namespace plim {

// The version of the library linked in, "MAJOR.MINOR.PATCH": a program can
// compare it with the PLIM_VERSION_ numbers of the header it was built with.
const char* version();

// What the command line can set. The defaults are what the command does
// with no option at all.
struct Options {
  int indent_width = 4;       // -iN: columns per block level, 0..20; not used under strip
  int tab_width = 0;          // -tN: indent with tabs, a stop every N columns; 0: blanks only
  int input_tab_width = 8;    // input tab stops, for counting input columns (-t sets it too); 0: a tab counts one column
  bool reformat = false;      // -b: rebuild the line structure, ignoring the input's line ends
  bool brace_same_line = false;     // -l: with -b, an opening brace stays on the line before it
  bool keep_col1_comments = false;  // -c: comments that start in input column 1 stay in column 0
  bool strip = false;         // -x: remove comments, indentation and most blanks
  // -m: read today's C++ (C++23 tokens kept whole, continued directives,
  // tokens up to 64 MiB, CR LF kept, a CR alone a line end, Ctrl-Z a
  // byte), never change the program, and make the output a fixed point
  // with no trailing blanks.
  bool modern = false;
};

// The options that these command-line arguments set, by the command's own
// rules: an argument that starts with '-' or '/' is an option, its second
// character the letter; -iN and -tN take a number (out of 0..20 it gives 4
// and 8); a letter plim does not know is ignored. File names, "-" and "?"
// are not options and are ignored here. The options always pass
// check_options.
Options options_from_arguments(const std::vector<std::string>& args);

enum class Status {
  ok,               // formatted to the end of the input
  input_error,      // an unclosed comment or literal, or a token too long: the output
                    // up to that point is written and ends with a line end
  read_error,       // the input could not be read to its end
  write_error,      // the output could not be written (EPIPE: its reader went away)
  out_of_memory,    // storage for the run could not be had
  invalid_options,  // a width outside 0..20; nothing was read or written
};

// Whether format and format_fd take these options, without formatting:
// Status::ok, or Status::invalid_options when a width is outside 0..20. When
// field is given, *field names the first width out of range
// ("indent_width", "tab_width" or "input_tab_width"), or is nullptr. An
// indent_width of -1, which older versions of this header set for strip, is
// still taken, and indents nothing.
[[nodiscard]] Status check_options(const Options& options, const char** field = nullptr);

// Details of a run beside its status. A run can meet more than one
// failure (a read that fails inside a comment leaves it unclosed too); the
// status names the gravest, a write failure before a read failure before
// an input error, and the report has them all.
struct Report {
  bool input_error = false;  // the run stopped at an input error
  bool token_too_long = false;  // that error: under Options::modern, a token over 64 MiB
  int read_errno = 0;        // the errno of a failed read, 0 when none failed
  int write_errno = 0;       // the errno of a failed write, 0 when none failed
  // For an input error: where the unclosed comment or literal (or the token
  // too long) starts, 1-based; columns count characters, a tab to the next
  // input tab stop, and stop at 32767.
  long line = 0;
  long column = 0;
};

// The two lines the command writes to standard error after an input error.
extern const char input_error_message[];

// What the command writes under -m after an input error: the two lines and
// a third naming where the comment or literal starts, or a line for a token
// too long. Empty when the report holds no input error.
std::string input_error_text(const Report& report);

// Formats input to output, which is replaced. On input_error, output holds
// what was formatted up to the error.
[[nodiscard]] Status format(std::string_view input, std::string& output, const Options& options,
                            Report* report = nullptr);

// Formats what can be read from input_fd to output_fd, in constant memory
// (with Options::modern, memory grows only with the longest token). Both
// descriptors stay open and are the caller's. Returns write_error with
// EPIPE when the reader of the output went away.
[[nodiscard]] Status format_fd(int input_fd, int output_fd, const Options& options,
                               Report* report = nullptr);

// Whether formatted keeps the program of input, as a check before a file
// is replaced: every character of input that is not white space is in
// formatted, in order, and nothing else is (comments of input aside under
// Options::strip). Under Options::modern the tokens must be the same, each
// whole, kinds and texts, a block comment's blanks aside. Without it, a
// NUL byte and a Ctrl-Z byte (which ends the input there) count as
// characters that formatting never keeps, so an input that holds one never
// passes.
bool keeps_program(std::string_view input, std::string_view formatted, const Options& options);

// A line that names the status for a message, such as "input error".
const char* status_name(Status status);

}  // namespace plim

#endif
