// The folders of a run. Each is known by its parent, its name there and
// the device and inode first found; it is opened only from its parent's
// descriptor, never through a symbolic link, and must be the same folder
// each time, so no path is followed twice. Open descriptors are kept for
// a bounded number of folders, so a tree of any depth or size fits.
#ifndef PLIM_TREE_FOLDERS_H
#define PLIM_TREE_FOLDERS_H

#include <sys/stat.h>

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <vector>

struct Folder {
  int parent = -1;    // index in Folders::list; -1 for an anchor
  std::string name;   // its name in the parent
  dev_t dev = 0;
  ino_t ino = 0;
  bool named = false;  // shown is how messages name it (a PATH, or a part of one)
  std::string shown;
  // Its descriptor while one is held (O_PATH), the threads using it, and
  // its place among the unused ones that may be closed.
  int fd = -1;
  int pins = 0;
  std::list<int>::iterator idle;
};

struct Folders {
  std::mutex lock;
  std::vector<Folder> list;  // grows only while the walk runs, on one thread
  std::list<int> idle;       // held but unused, the least recently used last
  size_t budget = 128;       // unused descriptors kept at most, set by folders_start
};

// The two anchors: 0 is "/", 1 the working folder, held for the run; the
// budget by the limit on descriptors.
// Returns "" or why one could not be opened (then PATHs that need it are
// refused).
std::string folders_start(Folders* f);

// Closes every descriptor held.
void folders_end(Folders* f);

// A new folder, child of parent; dev and ino are what the caller found,
// and fd, when not -1, its descriptor, which the table takes over.
int folder_add(Folders* f, int parent, const std::string& name, const struct stat& info,
               int fd = -1);

// How messages name folder k.
std::string folder_shown(const Folders* f, int k);

// A descriptor of folder k (O_PATH), opened again from its parent when
// not held, held until folder_release. Returns -1 and sets *why ("DIR was
// replaced by a symbolic link", "DIR was moved or replaced during the
// run", "cannot open DIR: REASON") when it is no longer the folder found.
int folder_open(Folders* f, int k, std::string* why);
void folder_release(Folders* f, int k);

// Opens the folder name in dir (O_PATH, no link followed) and its status.
// Returns -1 with errno, ELOOP when name is a symbolic link.
int open_subfolder(int dir, const char* name, struct stat* info);

#endif
