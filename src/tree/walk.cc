#include "tree/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace {

// A directory entry: its folder's device and inode, and its name there.
using EntryKey = std::tuple<dev_t, ino_t, std::string>;

struct Walk {
  Folders* folders;
  std::vector<WalkItem>* items;
  std::set<EntryKey> seen_entries;
  std::set<std::pair<dev_t, ino_t>> seen_folders;
  // The folders on the way to a PATH, by parent and name, shared by PATHs
  // that start alike.
  std::map<std::pair<int, std::string>, int> path_parts;
};

// What a PATH turned out to be.
struct Found {
  enum Kind { a_folder, a_file, refused } kind = refused;
  int folder = -1;     // the folder itself, or the one that holds the file
  std::string name;    // the file's name in its folder
  std::string error;   // for refused
  struct stat info = {};  // for a file
};

void add_error(Walk* w, int folder, const std::string& shown, const std::string& why,
               bool is_folder) {
  WalkItem item;
  item.folder = folder;
  item.shown = shown;
  item.error = why;
  item.is_folder = is_folder;
  w->items->push_back(item);
}

void add_file(Walk* w, int folder, const std::string& name, const struct stat& info,
              const std::string& shown) {
  const Folder& d = w->folders->list[folder];
  if (!w->seen_entries.insert(EntryKey(d.dev, d.ino, name)).second) return;
  WalkItem item;
  item.folder = folder;
  item.name = name;
  item.shown = shown;
  item.size = static_cast<uint64_t>(info.st_size);
  item.owner = static_cast<long>(info.st_uid);
  w->items->push_back(item);
}

int add_named(Walk* w, int parent, const std::string& name, const struct stat& info, int fd,
              const std::string& shown) {
  int k = folder_add(w->folders, parent, name, info, fd);
  w->folders->list[k].named = true;
  w->folders->list[k].shown = shown;
  return k;
}

// The parts of path between slashes, "." left out, each with where it ends.
std::vector<std::pair<std::string, size_t>> parts_of(const std::string& path) {
  std::vector<std::pair<std::string, size_t>> parts;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '/') {
      i++;
      continue;
    }
    size_t end = path.find('/', i);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(i, end - i);
    if (part != ".") parts.push_back({part, end});
    i = end;
  }
  return parts;
}

// Opens the folders of path's parts before the last one, from "/" or the
// working folder, with no link followed, and sets *at to the last of them.
// Returns false with *error when one cannot be found; a link on the way
// sets out->error instead.
bool open_folders(Walk* w, const std::string& path,
                  const std::vector<std::pair<std::string, size_t>>& parts, int* at, Found* out,
                  std::string* error) {
  Folders* f = w->folders;
  *at = path[0] == '/' ? 0 : 1;
  std::string why;
  for (size_t i = 0; i + 1 < parts.size(); i++) {
    const std::string& part = parts[i].first;
    auto known = w->path_parts.find({*at, part});
    if (known != w->path_parts.end()) {
      *at = known->second;
      continue;
    }
    int dir = folder_open(f, *at, &why);
    if (dir < 0) {
      *error = path + ": " + why;
      return false;
    }
    struct stat info;
    int fd = open_subfolder(dir, part.c_str(), &info);
    int failure = errno;
    folder_release(f, *at);
    std::string prefix = path.substr(0, parts[i].second);
    if (fd < 0 && failure == ELOOP) {
      out->error = prefix + " is a symbolic link: not followed";
      return true;
    }
    if (fd < 0) {
      *error = path + ": " + std::strerror(failure);
      return false;
    }
    int k = add_named(w, *at, part, info, fd, prefix);
    w->path_parts[{*at, part}] = k;
    *at = k;
  }
  return true;
}

// Opens path part by part with no link followed. Returns false with
// *error for a PATH that cannot be found; a link on the way, or a special
// file, is a refused PATH.
bool find_path(Walk* w, const std::string& path, Found* out, std::string* error) {
  Folders* f = w->folders;
  std::vector<std::pair<std::string, size_t>> parts = parts_of(path);
  int at = 1;
  std::string why;
  if (!open_folders(w, path, parts, &at, out, error)) return false;
  if (!out->error.empty()) return true;
  std::string last = parts.empty() ? "." : parts.back().first;
  int dir = folder_open(f, at, &why);
  if (dir < 0) {
    *error = path + ": " + why;
    return false;
  }
  struct stat info;
  int fd = -1, failure = 0;
  if (fstatat(dir, last.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    failure = errno;
  else if (S_ISDIR(info.st_mode) && (fd = open_subfolder(dir, last.c_str(), &info)) < 0)
    failure = errno;
  folder_release(f, at);
  if (failure == ELOOP || (failure == 0 && S_ISLNK(info.st_mode))) {
    out->error = "a symbolic link: not followed";
  } else if (failure != 0) {
    *error = path + ": " + std::strerror(failure);
    return false;
  } else if (S_ISDIR(info.st_mode)) {
    out->kind = Found::a_folder;
    out->folder = add_named(w, at, last, info, fd, path);
  } else if (S_ISREG(info.st_mode)) {
    out->kind = Found::a_file;
    out->folder = at;
    out->name = last;
    out->info = info;
  } else {
    out->error = "not a regular file or a folder";
  }
  return true;
}

struct Entry {
  std::string name;
  bool folder;
  struct stat info;
};

struct Frame {
  int folder;
  std::vector<Entry> entries;
  size_t next = 0;
  int failure = 0;  // errno of a listing that stopped early
};

// Lists folder k, once per run, onto the stack; an error item when it
// cannot be read.
void enter(Walk* w, int k, std::vector<Frame>* stack) {
  Folders* f = w->folders;
  if (!w->seen_folders.insert({f->list[k].dev, f->list[k].ino}).second) return;
  std::string why;
  int fd = folder_open(f, k, &why);
  int list_fd = -1;
  if (fd >= 0) {
    list_fd = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) why = std::strerror(errno);
    folder_release(f, k);
  }
  DIR* dir = list_fd >= 0 ? fdopendir(list_fd) : nullptr;
  if (!dir) {
    if (list_fd >= 0) {
      why = std::strerror(errno);
      close(list_fd);
    }
    add_error(w, k, folder_shown(f, k), "cannot read the folder: " + why, true);
    return;
  }
  Frame frame;
  frame.folder = k;
  for (;;) {
    errno = 0;
    struct dirent* e = readdir(dir);
    if (!e) {
      frame.failure = errno;
      break;
    }
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    bool hidden = name[0] == '.';
    if (e->d_type == DT_LNK) continue;
    if (e->d_type == DT_DIR && hidden) continue;
    if (e->d_type != DT_DIR && e->d_type != DT_UNKNOWN && e->d_type != DT_REG) continue;
    if (e->d_type == DT_REG && !is_source_name(name)) continue;
    struct stat info;
    if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone since listed
    if (S_ISDIR(info.st_mode) && !hidden)
      frame.entries.push_back({name, true, info});
    else if (S_ISREG(info.st_mode) && is_source_name(name))
      frame.entries.push_back({name, false, info});
  }
  closedir(dir);
  std::sort(frame.entries.begin(), frame.entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  stack->push_back(std::move(frame));
}

// Depth first on a stack of its own, so that no depth of folders runs out
// of stack; each folder's entries in name order, a subfolder where its
// name sorts.
void walk_tree(Walk* w, int top, const std::atomic<bool>& stop) {
  std::vector<Frame> stack;
  enter(w, top, &stack);
  while (!stack.empty() && !stop) {
    Frame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      if (frame.failure)
        add_error(w, frame.folder, folder_shown(w->folders, frame.folder),
                  std::string("cannot read the whole folder: ") + std::strerror(frame.failure),
                  true);
      stack.pop_back();
      continue;
    }
    int parent = frame.folder;
    Entry e = std::move(frame.entries[frame.next++]);
    if (e.folder)
      enter(w, folder_add(w->folders, parent, e.name, e.info), &stack);
    else
      add_file(w, parent, e.name, e.info, "");
  }
}

}  // namespace

std::string item_shown(const Folders* f, const WalkItem& item) {
  if (!item.shown.empty()) return item.shown;
  std::string s = folder_shown(f, item.folder);
  if (item.is_folder) return s;
  if (s.empty() || s.back() != '/') s += '/';
  return s + item.name;
}

bool is_source_name(std::string_view name) {
  static const char* const suffixes[] = {".c",   ".cc",  ".cpp", ".cxx", ".c++", ".h",  ".hh",
                                         ".hpp", ".hxx", ".h++", ".inl", ".ipp", ".tcc"};
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  std::string_view suffix = name.substr(dot);
  for (const char* s : suffixes)
    if (suffix == s) return true;
  return false;
}

bool walk(Folders* f, const std::vector<std::string>& paths, const std::atomic<bool>& stop,
          std::vector<WalkItem>* items, std::string* error) {
  Walk w;
  w.folders = f;
  w.items = items;
  items->clear();
  std::vector<Found> found(paths.size());
  for (size_t i = 0; i < paths.size() && !stop; i++)
    if (!find_path(&w, paths[i], &found[i], error)) return false;
  for (size_t i = 0; i < paths.size() && !stop; i++) {
    const Found& p = found[i];
    if (p.kind == Found::refused)
      add_error(&w, -1, paths[i], p.error, false);
    else if (p.kind == Found::a_file)
      add_file(&w, p.folder, p.name, p.info, paths[i]);
    else
      walk_tree(&w, p.folder, stop);
  }
  return true;
}

bool find_named_folder(Folders* f, const std::string& name, int* folder, long* owner,
                       std::string* error) {
  Walk w;
  std::vector<WalkItem> none;
  w.folders = f;
  w.items = &none;
  std::vector<std::pair<std::string, size_t>> parts = parts_of(name);
  if (parts.empty() || name.back() == '/' || parts.back().first == "..") {
    *error = name + ": not the name of a file";
    return false;
  }
  Found found;
  int at = 1;
  if (!open_folders(&w, name, parts, &at, &found, error)) return false;
  if (!found.error.empty()) {
    *error = name + ": " + found.error;
    return false;
  }
  std::string why;
  int dir = folder_open(f, at, &why);
  if (dir < 0) {
    *error = name + ": " + why;
    return false;
  }
  struct stat info;
  bool is_file = fstatat(dir, parts.back().first.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISREG(info.st_mode);
  folder_release(f, at);
  *owner = is_file ? static_cast<long>(info.st_uid) : -1;
  *folder = at;
  return true;
}
