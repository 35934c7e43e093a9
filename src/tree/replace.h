// Replacing a file atomically, and the registry of temporary files in
// progress that lets an interrupted run remove them all.
#ifndef PLIM_TREE_REPLACE_H
#define PLIM_TREE_REPLACE_H

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

// Makes room for one temporary file per worker; call before any worker
// starts.
void temp_files_init(size_t workers);

// Removes every temporary file in progress and holds the registry, so that
// no worker can make or rename one after it: for the last moments of a
// process that ends at once.
void temp_files_remove_all_and_hold();

enum class Replaced {
  done,         // path now holds text
  stopped,      // *stop was set before the rename: path is untouched
  failed,       // path is untouched; the message says why
  not_current,  // path was deleted or changed since original was read: untouched
};

struct ReplaceResult {
  Replaced how;
  std::string message;  // for failed: "cannot create a temporary file in DIR: REASON", ...
};

// Writes text to a new temporary file in path's folder (worker's slot in
// the registry), flushes it to disk, gives it original's permission bits
// (and owner and group where allowed), and renames it over path, unless
// *stop is set or path no longer is the file that original describes. The
// temporary file never outlives the call. before_rename, when given, is
// called with the temporary file complete on disk (a test's pause).
ReplaceResult replace_file(const std::string& path, const std::string& text,
                           const struct stat& original, size_t worker,
                           const std::atomic<bool>& stop,
                           const std::function<void()>& before_rename = {});

#endif
