// --stdin-name: standard input formatted to standard output as a file.
#ifndef PLIM_TREE_STANDARD_INPUT_H
#define PLIM_TREE_STANDARD_INPUT_H

#include <atomic>

#include "tree/arguments.h"
#include "tree/folders.h"

// Formats standard input as the file args.stdin_name would be formatted
// (its .plim unless --no-config) and writes the result to standard output;
// under --check, --list or --diff writes what they print for a file
// instead. When it cannot format the input it writes the input unchanged,
// so that an editor's filter loses nothing, and names the reason on
// standard error. Returns the exit status: 0, 1 (would change under
// --check or --diff, refused, or a failed read or write), 2 (a .plim that
// cannot be used) or 130 (stop was set).
int format_standard_input(const TreeArguments& args, Folders* folders,
                          const std::atomic<bool>& stop);

#endif
