/*
 * Makes a newly written file carry the ownership, extended attributes and mode of the file it is
 * to replace, then reads them back to prove it. The order is fixed: changing the owner can clear
 * mode bits, and setting an access ACL rewrites the group bits, so the mode goes last. Each step
 * returns an empty string or a message, and the first message ends the work. Attributes are held
 * in maps by name, so two files' sets compare with one test.
 */
#include "tree/attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <new>

namespace {

using Attributes = std::map<std::string, std::string>;

// Reads errno when called, so it must come straight after the call that failed, before another one
// can change it.
std::string failed(const std::string& what) { return what + ": " + std::strerror(errno); }

// Every extended attribute of fd that this user may read, by name.
// Returns false with errno set when they cannot be listed.
bool read_attributes(int fd, Attributes* out) {
  out->clear();
  std::string names;
  for (;;) {
    ssize_t n = flistxattr(fd, nullptr, 0);
    if (n < 0 && (errno == ENOTSUP || errno == ENOSYS)) return true;  // none on this file system
    if (n < 0) return false;
    names.resize(static_cast<size_t>(n));
    n = flistxattr(fd, &names[0], names.size());
    if (n < 0 && errno == ERANGE) continue;  // more names since the first call
    if (n < 0) return false;
    names.resize(static_cast<size_t>(n));
    break;
  }
  // The list is a run of names, each ended by a NUL: for "user.a" and "user.b" i goes 0, 7, 14,
  // and 14 is the end.
  for (size_t i = 0; i < names.size();) {
    std::string name = names.c_str() + i;
    i += name.size() + 1;
    if (name.empty()) continue;
    std::string value;
    for (;;) {
      ssize_t n = fgetxattr(fd, name.c_str(), nullptr, 0);
      if (n < 0 && errno == ENODATA) break;  // removed since it was listed
      if (n < 0) return false;
      value.resize(static_cast<size_t>(n));
      n = fgetxattr(fd, name.c_str(), n > 0 ? &value[0] : nullptr, value.size());
      if (n < 0 && errno == ERANGE) continue;
      if (n < 0) return false;
      value.resize(static_cast<size_t>(n));
      (*out)[name] = value;
      break;
    }
  }
  return true;
}

// The owner and group first: a change of owner clears the set-user-ID
// bits, which the mode sets after.
std::string copy_owner(const struct stat& original, int to, bool* owner_kept) {
  struct stat made;
  if (fstat(to, &made) != 0) return failed("cannot read the new file's status");
  // When the full change is refused, the second fchown passes -1 for the owner, which leaves it
  // alone, and tries the group by itself.
  if (made.st_uid != original.st_uid || made.st_gid != original.st_gid)
    if (fchown(to, original.st_uid, original.st_gid) != 0)
      (void)!fchown(to, static_cast<uid_t>(-1), original.st_gid);
  // The outcome is judged by the status read again, not by what fchown returned, since the second
  // attempt's result is dropped.
  if (fstat(to, &made) != 0) return failed("cannot read the new file's status");
  if (made.st_gid != original.st_gid)
    return "cannot give the new file the group " + std::to_string(original.st_gid) +
           ", which would change who may read it";
  *owner_kept = made.st_uid == original.st_uid;
  if (!*owner_kept && made.st_uid != geteuid())
    return "cannot give the new file the owner " + std::to_string(original.st_uid);
  return "";
}

std::string copy_extended(const Attributes& want, int to) {
  Attributes have;
  if (!read_attributes(to, &have)) return failed("cannot read the new file's extended attributes");
  // An ACL inherited from the folder's default ACL goes first.
  for (const auto& [name, value] : have)
    if (!want.count(name) && fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
      return failed("cannot remove the extended attribute " + name + " the new file took from "
                    "its folder");
  for (const auto& [name, value] : want) {
    auto now = have.find(name);
    // An equal value is not written again, so an attribute this user may not set does no harm when
    // the new file already has it.
    if (now != have.end() && now->second == value) continue;
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
      return failed("cannot copy the extended attribute " + name);
  }
  return "";
}

}  // namespace

std::string copy_attributes(int from, const struct stat& original, int to) {
  try {
    bool owner_kept = false;
    std::string why = copy_owner(original, to, &owner_kept);
    if (!why.empty()) return why;
    Attributes want;
    if (!read_attributes(from, &want)) return failed("cannot read its extended attributes");
    why = copy_extended(want, to);
    if (!why.empty()) return why;
    // Keeps the permission, set-ID and sticky bits and drops the file type: 0104755 gives 04755,
    // and 0755 when the owner was not kept, so that the program does not run as somebody else.
    mode_t mode = original.st_mode & 07777;
    if (!owner_kept) mode &= ~static_cast<mode_t>(S_ISUID);
    if (fchmod(to, mode) != 0) return failed("cannot set the permission bits");
    // What the new file has now, mode and ACL together.
    struct stat made;
    Attributes have;
    if (fstat(to, &made) != 0 || !read_attributes(to, &have))
      return failed("cannot read the new file's attributes");
    // fchmod can succeed and still drop the set-group-ID bit for a user outside the group, so its
    // return value alone proves too little.
    if ((made.st_mode & 07777) != mode || made.st_gid != original.st_gid)
      return "the new file did not keep the permission bits";
    if (have != want) {
      for (const auto& [name, value] : want)
        if (!have.count(name) || have.at(name) != value)
          return "the new file did not keep the extended attribute " + name;
      // The loop found each wanted name with its value, so the difference can only be a name that
      // the original does not have.
      return "the new file has an extended attribute the original lacks";
    }
    return "";
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
}
