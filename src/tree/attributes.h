// What a replaced file keeps of the original, so that access to it never
// widens: owner and group, extended attributes (its access ACL among
// them), permission bits.
#ifndef PLIM_TREE_ATTRIBUTES_H
#define PLIM_TREE_ATTRIBUTES_H

#include <sys/stat.h>

#include <string>

// Gives the new file to (a descriptor open for writing) the owner and
// group of original, the extended attributes of from (the original's
// descriptor), and original's permission bits, then checks that it has
// them all. An attribute the new file took from its folder (a default ACL)
// that the original lacks is removed. The owner may stay the user running
// plim-tree, who could replace the file anyway, when that user may not give
// files away (then without a set-user-ID bit); the group must be kept.
// Returns "" or why the new file cannot stand for the original.
std::string copy_attributes(int from, const struct stat& original, int to);

#endif
