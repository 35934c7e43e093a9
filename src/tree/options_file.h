// A project's options file, .plim: plim options for the files in its
// folder and below, found from each file's folder upward.
#ifndef PLIM_TREE_OPTIONS_FILE_H
#define PLIM_TREE_OPTIONS_FILE_H

#include <sys/types.h>

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plim/plim.h"
#include "tree/arguments.h"
#include "tree/folders.h"
#include "tree/walk.h"

extern const char kOptionsFileName[];  // ".plim"

// What a .plim holds.
struct FileOptions {
  std::vector<std::string> plim_options;  // -b -l -c -x -iN -tN, in order
  bool modern = false;                    // -m
  bool classic = false;                   // --classic
};

// Reads the text of a .plim: words parted by blanks and line ends, each
// one of PLIM OPTIONS or --classic; a word that starts with '#' begins a
// comment to the end of its line. Returns false with *line (from 1) and
// *error for a word that is none of them, or -m with --classic.
bool parse_options_file(std::string_view text, FileOptions* out, long* line,
                        std::string* error);

// The options a file is formatted with: those of its .plim (none when
// file is null), then those of the command line, which replace a width
// or the mode (-m, --classic) the file gives and add the rest.
plim::Options combined_options(const TreeArguments& args, const FileOptions* file);

// The .plim files met by a run, and which holds for each folder.
struct OptionsFiles {
  struct Found {
    std::string shown;  // how messages name it, such as "src/.plim"
    uid_t owner;
    FileOptions options;
  };
  std::vector<Found> found;
  std::map<int, int> by_folder;                       // folder -> found, or -1
  std::map<std::pair<dev_t, ino_t>, int> by_identity;  // the same, by the folder's identity
};

// Finds the .plim for the files of folder k: in k, else in the nearest
// folder above it, up to "/", each reached through descriptors only
// (the one above a folder through its "..", where the run holds no other
// way to it). Sets *found to its index in files->found, or -1 when there
// is none. A folder above that this user may not search ends the search.
// Returns false with *error ("PATH:LINE: REASON" or "PATH: REASON") for a
// .plim that cannot be read or used: a symbolic link, not a regular file,
// larger than 64 KiB, writable by every user, or not parsed; or, with
// *folder_failed set, when a folder on the way can no longer be opened as
// the one found (moved, or swapped for a link, since the walk).
bool find_options_file(Folders* folders, int k, OptionsFiles* files, int* found,
                       std::string* error, bool* folder_failed);

// Whether the .plim found may set the options of a file owned by
// file_owner (-1 for a file that does not exist): only when it belongs to
// root, to the user running plim-tree or to the file's owner, so that no
// other user can set how someone else's files are formatted (-x would
// strip their comments). Returns "" or why not.
std::string options_file_trusted(const OptionsFiles::Found& found, const std::string& file_shown,
                                 long file_owner);

// Sets the options of each file among items: its index in *options, which
// this fills, 0 for the command line's alone (all files with --no-config).
// Returns false with *error at the first .plim that cannot be used, before
// any file is formatted. A file whose folder can no longer be reached gets
// that as its error, and is left as it is.
// Stops early, returning true, when stop is set.
bool options_for_items(Folders* folders, const TreeArguments& args, std::vector<WalkItem>* items,
                       std::vector<plim::Options>* options, const std::atomic<bool>& stop,
                       std::string* error);

#endif
