/*
 * Keeps a table of folders and a bounded cache of their descriptors, shared by threads. A folder
 * in use is pinned; when its last pin goes, its descriptor joins the front of the idle list, and
 * the back of that list is closed once it outgrows the budget. folder_open climbs to the nearest
 * folder still held and opens its way down again, checking device and inode at each step.
 * folders_start comes first, a successful folder_open is paired with folder_release, and
 * folders_end comes last.
 */
#include "tree/folders.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

const int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The caller holds the lock, and the descriptor must be open. At zero pins d.idle is the place
// unpin gave it; anchors, whose parent is -1, are not in the idle list.
void pin(Folders* f, int k) {
  Folder& d = f->list[k];
  if (d.pins++ == 0 && d.parent >= 0) f->idle.erase(d.idle);
}

void unpin(Folders* f, int k) {
  Folder& d = f->list[k];
  if (--d.pins > 0 || d.parent < 0) return;
  f->idle.push_front(k);
  d.idle = f->idle.begin();
  // With a budget of 2 and idle folders 7, 4, 9, folder 9 is closed. The -1 tells folder_open to
  // open it again.
  while (f->idle.size() > f->budget) {
    int old = f->idle.back();
    f->idle.pop_back();
    close(f->list[old].fd);
    f->list[old].fd = -1;
  }
}

}  // namespace

int open_subfolder(int dir, const char* name, struct stat* info) {
  int fd = openat(dir, name, kFolderFlags);
  if (fd < 0) {
    // O_PATH | O_NOFOLLOW opens a link itself, which O_DIRECTORY refuses.
    int error = errno;
    struct stat link;
    if ((error == ENOTDIR || error == ELOOP) && fstatat(dir, name, &link, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISLNK(link.st_mode))
      error = ELOOP;
    // fstatat may have changed errno, so the saved value is put back for the caller.
    errno = error;
    return -1;
  }
  if (fstat(fd, info) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

std::string folders_start(Folders* f) {
  f->list.clear();
  f->idle.clear();
  // A quarter of the descriptors at most, the rest for the workers' files.
  struct rlimit limit;
  f->budget = 128;
  // A limit of 1024 keeps the 128, 256 gives 64, and 8 gives 2.
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur / 4 < f->budget)
    f->budget = limit.rlim_cur < 16 ? 2 : static_cast<size_t>(limit.rlim_cur / 4);
  std::string why;
  for (const char* anchor : {"/", "."}) {
    Folder d;
    d.name = anchor;
    d.named = true;
    d.shown = anchor;
    d.fd = open(anchor, kFolderFlags);
    struct stat info;
    if (d.fd >= 0 && fstat(d.fd, &info) == 0) {
      d.dev = info.st_dev;
      d.ino = info.st_ino;
    } else if (why.empty()) {
      why = std::string("cannot open ") + anchor + ": " + std::strerror(errno);
    }
    d.pins = 1;
    // An anchor that could not be opened is added all the same, with fd -1, so that the indices 0
    // and 1 hold.
    f->list.push_back(d);
  }
  return why;
}

void folders_end(Folders* f) {
  for (Folder& d : f->list)
    if (d.fd >= 0) close(d.fd);
  f->list.clear();
  f->idle.clear();
}

int folder_add(Folders* f, int parent, const std::string& name, const struct stat& info,
               int fd) {
  Folder d;
  d.parent = parent;
  d.name = name;
  d.dev = info.st_dev;
  d.ino = info.st_ino;
  d.fd = fd;
  d.pins = fd >= 0 ? 1 : 0;
  std::lock_guard<std::mutex> hold(f->lock);
  f->list.push_back(d);
  int k = static_cast<int>(f->list.size() - 1);
  // The folder starts with one pin, dropped here, so that it enters the idle list by the usual way
  // and counts against the budget at once.
  if (fd >= 0) unpin(f, k);
  return k;
}

// Climbs to the nearest named folder, then joins the names downwards: b in a under "." gives
// "./a/b", and a under "/" gives "/a". It takes no lock, since folder_open calls it with the lock
// held.
std::string folder_shown(const Folders* f, int k) {
  std::vector<int> chain;
  while (!f->list[k].named) {
    chain.push_back(k);
    k = f->list[k].parent;
  }
  std::string s = f->list[k].shown;
  for (size_t i = chain.size(); i-- > 0;) {
    if (s.empty() || s.back() != '/') s += '/';
    s += f->list[chain[i]].name;
  }
  return s;
}

int folder_open(Folders* f, int k, std::string* why) {
  // The folders not held, from k up to the first that is: each is opened
  // from its parent, the highest first.
  std::vector<int> chain;
  int held;
  {
    std::lock_guard<std::mutex> hold(f->lock);
    held = k;
    while (f->list[held].fd < 0 && f->list[held].parent >= 0) {
      chain.push_back(held);
      held = f->list[held].parent;
    }
    if (f->list[held].fd < 0) {
      *why = "cannot open " + f->list[held].shown;
      return -1;
    }
    pin(f, held);
  }
  // One pin travels down the chain. If 5 lies in 3, 3 in 0, and only 0 is held, 3 is opened from
  // 0, then 5 from 3, and 5 alone stays pinned. The opening itself runs without the lock; the pin
  // on held keeps its descriptor from being closed meanwhile.
  for (size_t i = chain.size(); i-- > 0;) {
    int c = chain[i];
    const Folder& d = f->list[c];
    struct stat info;
    int fd = open_subfolder(f->list[held].fd, d.name.c_str(), &info);
    int error = errno;
    std::lock_guard<std::mutex> hold(f->lock);
    if (fd >= 0 && (info.st_dev != d.dev || info.st_ino != d.ino)) {
      close(fd);
      fd = -1;
      // Zero stands for a folder that opened but is not the one first found.
      error = 0;
    }
    if (fd < 0) {
      unpin(f, held);
      std::string shown = folder_shown(f, c);
      if (error == ELOOP)
        *why = shown + " was replaced by a symbolic link";
      else if (error == 0 || error == ENOENT || error == ENOTDIR)
        *why = shown + " was moved or replaced during the run";
      else
        *why = "cannot open " + shown + ": " + std::strerror(error);
      return -1;
    }
    // Another thread may have opened it meanwhile.
    if (f->list[c].fd >= 0) {
      close(fd);
      pin(f, c);
    } else {
      f->list[c].fd = fd;
      f->list[c].pins = 1;
    }
    // Only now, with the child pinned, may the parent become idle and be closed.
    unpin(f, held);
    held = c;
  }
  return f->list[held].fd;
}

void folder_release(Folders* f, int k) {
  std::lock_guard<std::mutex> hold(f->lock);
  unpin(f, k);
}
