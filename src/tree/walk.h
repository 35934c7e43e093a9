// Finding the files to format.
#ifndef PLIM_TREE_WALK_H
#define PLIM_TREE_WALK_H

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tree/folders.h"

struct WalkItem {
  int folder = -1;     // the folder that holds the file, or the folder an error is about
  std::string name;    // the file's name in that folder
  std::string shown;   // how a PATH is named; else empty: the folder's name joined with name
  std::string error;   // when not empty, why this item cannot be formatted
  bool is_folder = false;  // the error is about a folder, which is no file seen
  uint64_t size = 0;   // bytes, as the walk saw them, for the progress display
  long owner = -1;     // the file's owner, as the walk saw it
  int options = 0;     // which of the run's option sets formats it (a .plim's)
  int lines = -1;      // which of the run's sets of lines to format (--lines, --git); -1: all
};

// How messages and lists name the item.
std::string item_shown(const Folders* f, const WalkItem& item);

// Whether a file met in a folder is a C or C++ source, by its suffix.
bool is_source_name(std::string_view name);

// The items under paths, in the order given, each folder's entries sorted
// by name (bytes) so that every run lists the same order. Each PATH is
// opened part by part from "/" or the working folder, never through a
// symbolic link (a trailing slash changes nothing); folders are walked for
// sources, skipping hidden folders and every symbolic link; a file named in
// paths is taken whatever its name. A PATH that holds a symbolic link, an
// unreadable folder, or a special file named in paths becomes an item with
// an error. A directory entry reached twice (overlapping PATHs) is listed
// once. Returns false and sets *error to "PATH: REASON" when a PATH cannot
// be found, before any folder is walked. Stops early when stop is set.
bool walk(Folders* f, const std::vector<std::string>& paths, const std::atomic<bool>& stop,
          std::vector<WalkItem>* items, std::string* error);

// Opens, part by part as walk does, the folder that holds the last part of
// name (which need not exist), for --stdin-name. Sets *folder, and *owner
// to the owner of the file that name is, or -1 when it is not a regular
// file. Returns false with *error ("NAME: REASON") when that folder cannot
// be found or a part of the way is a symbolic link.
bool find_named_folder(Folders* f, const std::string& name, int* folder, long* owner,
                       std::string* error);

#endif
