// What --check, --list and --diff print on standard output for a file
// that would change.
#ifndef PLIM_TREE_REPORT_H
#define PLIM_TREE_REPORT_H

#include <string>
#include <string_view>

enum class ReportKind {
  line,  // "FILE:LINE: would change", the first line that differs
  name,  // "FILE", for --list
  diff,  // a unified diff from a/FILE to b/FILE
};

// The report of a file named shown whose text before becomes after, each
// line ending in '\n'. With down, the way from a git work tree's top to
// the working folder (--git's), a diff names the file from the top, as
// git diff does, so that it applies there.
std::string change_report(ReportKind kind, const std::string& shown, std::string_view before,
                          std::string_view after, const std::string& down = "");

// The first line (from 1) of before that after does not hold as it
// stands; past before's last line, its last line. 0 when they are equal.
size_t first_changed_line(std::string_view before, std::string_view after);

// The hunks of the unified diff from before to after with 3 lines of
// context, as diff -u prints them after its two header lines: each hunk
// "@@ -L,N +L,N @@", its lines marked ' ', '-' or '+', and a line
// "\ No newline at end of file" after a last line that lacks one.
std::string unified_hunks(std::string_view before, std::string_view after);

#endif
