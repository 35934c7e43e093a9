// Which lines of two texts differ: a line diff by Myers' O(ND) method,
// with the search bounded so that large, very different texts still take
// linear memory and bounded time, laid out as diff lays out its hunks.
#ifndef PLIM_TREE_LINE_DIFF_H
#define PLIM_TREE_LINE_DIFF_H

#include <cstddef>
#include <string_view>
#include <vector>

// The lines of text, each with its '\n'; the last may lack one.
std::vector<std::string_view> split_lines(std::string_view text);

// A run of lines deleted from the old text and inserted in the new one at
// the same place: old lines [old_line, old_line + deleted) become new lines
// [new_line, new_line + inserted). 0-based.
struct Change {
  size_t old_line;
  size_t new_line;
  size_t deleted;
  size_t inserted;
};

struct LineDiff {
  std::vector<std::string_view> old_lines, new_lines;
  std::vector<Change> changes;  // in order
};

// The lines of before and after and the changes that turn the one into
// the other. Lines compare by their bytes, line end included. The changes
// are as few as can be, unless the texts differ so much that the search is
// cut short (past about 4096 steps of edit cost in one part, more for huge
// texts), and they are the changes diff -u shows: lines that occur in one
// text only, and frequent lines (empty ones, lone braces) among them, are
// changed without a search; each run of changes stands as far down as
// equal lines at both its ends let it, joined with the runs it meets.
LineDiff diff_texts(std::string_view before, std::string_view after);

#endif
