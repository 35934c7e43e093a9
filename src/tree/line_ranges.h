// Ranges of lines, as --lines N:M names them and as git diff -U0 reports
// the lines a change touched, for formatting only the lines of a change.
#ifndef PLIM_TREE_LINE_RANGES_H
#define PLIM_TREE_LINE_RANGES_H

#include <string>
#include <vector>

// Lines first to last, from 1, both included; last < first for none (a
// deletion, which touches no line of the new text).
struct LineRange {
  long first;
  long last;
};

// Reads "N:M", lines N to M (1 <= N <= M): digits only, no sign or blank.
// Returns false with *error for anything else.
bool parse_line_range(const std::string& text, LineRange* out, std::string* error);

// The ranges in order, overlapping and touching ones joined, empty ones
// left out.
std::vector<LineRange> merged_ranges(std::vector<LineRange> ranges);

// The lines of the new text that each file's changes touch, read from
// the output of git diff -U0 (with git's a/ and b/ prefixes): the files in
// the order git names them, each by its path after b/, C-quoted names
// unquoted. A file deleted (+++ /dev/null) or binary, a symbolic link
// and a submodule have no entry.
struct ChangedLines {
  std::string path;
  std::vector<LineRange> ranges;
};
bool parse_zero_context_diff(const std::string& diff, std::vector<ChangedLines>* out,
                             std::string* error);

#endif
