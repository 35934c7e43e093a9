// Reading a source file whole, through a descriptor of its folder.
#ifndef PLIM_TREE_SOURCE_FILE_H
#define PLIM_TREE_SOURCE_FILE_H

#include <sys/stat.h>

#include <atomic>
#include <string>

// Opens name in the folder dir for reading, without following a symbolic
// link and without waiting on a special file, into *fd and its status into
// *info. Returns "" or why it could not: "cannot read: REASON" (a file
// deleted since the walk gives "No such file or directory"), "a symbolic
// link: not followed", "not a regular file".
std::string open_source(int dir, const std::string& name, int* fd, struct stat* info);

// Reads fd into *text up to info's size, the size it had when opened.
// Returns "" or why not: "cannot read: REASON", "left as it was: it grew
// while being read" (or "shrank"). Stops between blocks when stop is set, with
// *stopped set. shown names the file to the test build's hook.
std::string read_source(int fd, const struct stat& info, std::string* text,
                        const std::atomic<bool>& stop, bool* stopped, const std::string& shown);

#endif
