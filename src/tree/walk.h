// Finding the files to format.
#ifndef PLIM_TREE_WALK_H
#define PLIM_TREE_WALK_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct WalkItem {
  std::string path;   // as named: a PATH, or a PATH joined with the names below it
  std::string error;  // when not empty, why this item cannot be formatted
  uint64_t size = 0;  // bytes, as the walk saw them, for the progress display
};

// Whether a file met in a folder is a C or C++ source, by its suffix.
bool is_source_name(std::string_view name);

// The items under paths, in the order given, each folder's entries sorted
// by name (bytes) so that every run lists the same order. Folders are
// walked recursively for sources, skipping hidden folders and every
// symbolic link; a file named in paths is taken whatever its name. An
// unreadable folder, a symbolic link or a special file named in paths
// becomes an item with an error. A directory entry reached twice (an
// overlapping PATH) is listed once.
std::vector<WalkItem> walk(const std::vector<std::string>& paths);

#endif
