// Reading a source file whole.
#ifndef PLIM_TREE_SOURCE_FILE_H
#define PLIM_TREE_SOURCE_FILE_H

#include <sys/stat.h>

#include <string>

// Reads the regular file at path into *text and its status into *info,
// without following a symbolic link and without waiting on a special file.
// Returns "" or why it could not: "cannot read: REASON" (a file deleted
// since the walk gives "No such file or directory"), "a symbolic link: not
// followed", "not a regular file".
std::string read_source(const std::string& path, std::string* text, struct stat* info);

#endif
