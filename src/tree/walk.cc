#include "tree/walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>

namespace {

// A directory entry: its folder's device and inode, and its name there.
using EntryKey = std::tuple<dev_t, ino_t, std::string>;

struct Walk {
  std::vector<WalkItem> items;
  std::set<EntryKey> seen_entries;
  std::set<std::pair<dev_t, ino_t>> seen_folders;
};

std::string join(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

void add_error(Walk* w, const std::string& path, const std::string& why) {
  w->items.push_back(WalkItem{path, why, 0});
}

void add_file(Walk* w, const std::string& path, const struct stat& folder,
              const std::string& name, uint64_t size) {
  if (w->seen_entries.insert(EntryKey(folder.st_dev, folder.st_ino, name)).second)
    w->items.push_back(WalkItem{path, "", size});
}

void walk_folder(Walk* w, const std::string& path) {
  // O_NOFOLLOW: a folder swapped for a symbolic link since it was listed is
  // not entered.
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat self;
  if (fd < 0 || fstat(fd, &self) != 0) {
    add_error(w, path, std::string("cannot read the folder: ") + std::strerror(errno));
    if (fd >= 0) close(fd);
    return;
  }
  if (!w->seen_folders.insert({self.st_dev, self.st_ino}).second) {
    close(fd);
    return;
  }
  DIR* dir = fdopendir(fd);
  if (!dir) {
    add_error(w, path, std::string("cannot read the folder: ") + std::strerror(errno));
    close(fd);
    return;
  }
  struct Entry {
    std::string name;
    bool folder;
    uint64_t size;
  };
  std::vector<Entry> entries;
  int failure = 0;
  for (;;) {
    errno = 0;
    struct dirent* e = readdir(dir);
    if (!e) {
      failure = errno;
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
      entries.push_back({name, true, 0});
    else if (S_ISREG(info.st_mode) && is_source_name(name))
      entries.push_back({name, false, static_cast<uint64_t>(info.st_size)});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (const Entry& e : entries) {
    std::string child = join(path, e.name);
    if (e.folder)
      walk_folder(w, child);
    else
      add_file(w, child, self, e.name, e.size);
  }
  if (failure)
    add_error(w, path, std::string("cannot read the whole folder: ") + std::strerror(failure));
}

// A file named on the command line, keyed by its folder so that the same
// entry reached again through a folder is not formatted twice.
void walk_named_file(Walk* w, const std::string& path, const struct stat& info) {
  std::string folder = ".", name = path;
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
  struct stat folder_info;
  if (stat(folder.c_str(), &folder_info) != 0) {
    add_error(w, path, std::string("cannot read its folder: ") + std::strerror(errno));
    return;
  }
  add_file(w, path, folder_info, name, static_cast<uint64_t>(info.st_size));
}

}  // namespace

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

std::vector<WalkItem> walk(const std::vector<std::string>& paths) {
  Walk w;
  for (const std::string& path : paths) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0)
      add_error(&w, path, std::strerror(errno));
    else if (S_ISLNK(info.st_mode))
      add_error(&w, path, "a symbolic link: not followed");
    else if (S_ISDIR(info.st_mode))
      walk_folder(&w, path);
    else if (S_ISREG(info.st_mode))
      walk_named_file(&w, path, info);
    else
      add_error(&w, path, "not a regular file or a folder");
  }
  return w.items;
}
