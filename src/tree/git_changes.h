// The lines that a change touched, as git reports them, for --git.
#ifndef PLIM_TREE_GIT_CHANGES_H
#define PLIM_TREE_GIT_CHANGES_H

#include <string>
#include <vector>

#include "tree/line_ranges.h"

// The C and C++ files of the git work tree that holds folder (a
// descriptor of the working folder) whose text differs from rev (empty:
// the index), each with the lines of its text now that differ, merged, by
// git diff -U0 run in that folder without a shell. Paths lead from the
// working folder (../src/a.cc from a folder below the top); *down is the
// way from the top to the working folder ("lib/" there, "" at the top).
// Files deleted, renamed away, binary, links, submodules and files with
// only lines removed have no entry. Returns false with *error, which holds
// git's own message, when git cannot be run or fails (not a repository, a
// bad REV).
bool git_changes(int folder, const std::string& rev, std::vector<ChangedLines>* files,
                 std::string* down, std::string* error);

#endif
