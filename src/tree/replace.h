// Replacing a file atomically, all through its folder's descriptor, and
// the registry of temporary files in progress that lets an interrupted run
// remove them all.
#ifndef PLIM_TREE_REPLACE_H
#define PLIM_TREE_REPLACE_H

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <string>

// Makes room for one temporary file per worker; call before any worker
// starts.
void temp_files_init(size_t workers);

// Removes every temporary file in progress and holds the registry, so that
// no worker can make or rename one after it: for the last moments of a
// process that ends at once.
void temp_files_remove_all_and_hold();

enum class Replaced {
  done,         // name now holds text
  stopped,      // stop was set before the rename: the file is untouched
  failed,       // the file is untouched; the message says why
  not_current,  // the file was deleted or changed since it was read: untouched
};

struct ReplaceResult {
  Replaced how;
  std::string message;  // for failed: "cannot create a temporary file in DIR: REASON", ...
};

// What replace_file works on: the file name in the folder dir, read through
// source (still open) whose status at open was original.
struct Target {
  int dir;
  std::string name;
  int source;
  struct stat original;
  std::string folder_shown;  // the folder, for messages
  std::string shown;         // the file, for the test build's hook
};

// Writes text to a new temporary file in the folder (worker's slot in the
// registry), gives it the original's owner, group, extended attributes and
// mode, flushes it to disk, reads it back to check that it holds exactly
// text, and renames it over the file, unless stop is set or the name no
// longer is the file that was read. The temporary file never outlives the
// call.
ReplaceResult replace_file(const Target& target, const std::string& text, size_t worker,
                           const std::atomic<bool>& stop);

#endif
