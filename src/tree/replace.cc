#include "tree/replace.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "tree/attributes.h"
#include "tree/test_hook.h"

namespace {

// One slot per worker: the temporary file it may have on disk, by its
// folder's descriptor (held by the worker meanwhile) and its name there. A
// slot is filled before its file is made and emptied after the file is
// renamed or removed, both under the lock, so whoever holds the lock sees
// every file that exists, wherever its folder has moved.
struct TempFile {
  int dir = -1;
  std::string name;
};
std::mutex registry_lock;
// Never freed: a signal at the process's end may still read it.
std::vector<TempFile>* registry = new std::vector<TempFile>;

// ".NAME.plim-tree-" and 16 random hex digits: hidden, with no source
// suffix, so that no walk picks it up, and not to be guessed beforehand;
// NAME is cut to stay within NAME_MAX.
std::string temp_name(const std::string& name) {
  unsigned char bytes[8] = {};
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // then O_EXCL still refuses a name that exists
    got += static_cast<size_t>(n);
  }
  static const char hex[] = "0123456789abcdef";
  std::string base = name.size() > 200 ? name.substr(0, 200) : name;
  std::string t = "." + base + ".plim-tree-";
  for (unsigned char b : bytes) {
    t += hex[b >> 4];
    t += hex[b & 15];
  }
  return t;
}

bool write_all(int fd, const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// What the temporary file holds, read back through its descriptor, is
// exactly text: nothing else written to it (by this process or another)
// can be renamed into place.
bool holds_exactly(int fd, const std::string& text) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 ||
      static_cast<uint64_t>(info.st_size) != text.size())
    return false;
  char buffer[1 << 16];
  size_t at = 0;
  for (;;) {
    ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return at == text.size();
    if (at + static_cast<size_t>(n) > text.size() ||
        memcmp(buffer, text.data() + at, static_cast<size_t>(n)) != 0)
      return false;
    at += static_cast<size_t>(n);
  }
}

// The name still holds the very file that was read, unchanged since.
bool still_current(const Target& t) {
  struct stat now, named;
  return fstat(t.source, &now) == 0 &&
         fstatat(t.dir, t.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == t.original.st_dev && named.st_ino == t.original.st_ino &&
         now.st_size == t.original.st_size && now.st_nlink == t.original.st_nlink &&
         now.st_mtim.tv_sec == t.original.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == t.original.st_mtim.tv_nsec &&
         now.st_ctim.tv_sec == t.original.st_ctim.tv_sec &&
         now.st_ctim.tv_nsec == t.original.st_ctim.tv_nsec;
}

void drop(size_t worker) {
  std::lock_guard<std::mutex> hold(registry_lock);
  TempFile& slot = (*registry)[worker];
  unlinkat(slot.dir, slot.name.c_str(), 0);
  slot = TempFile();
}

}  // namespace

void temp_files_init(size_t workers) {
  std::lock_guard<std::mutex> hold(registry_lock);
  registry->assign(workers, TempFile());
}

void temp_files_remove_all_and_hold() {
  registry_lock.lock();  // never released: the process ends holding it
  for (const TempFile& slot : *registry)
    if (!slot.name.empty()) unlinkat(slot.dir, slot.name.c_str(), 0);
}

ReplaceResult replace_file(const Target& target, const std::string& text, size_t worker,
                           const std::atomic<bool>& stop) {
  int fd = -1;
  for (int attempt = 0; fd < 0; attempt++) {
    std::lock_guard<std::mutex> hold(registry_lock);
    if (stop) return {Replaced::stopped, ""};
    TempFile& slot = (*registry)[worker];
    slot.dir = target.dir;
    slot.name = temp_name(target.name);
    // Only this user may open it until it is complete: a default ACL of
    // the folder is masked by the mode's group bits, here none.
    fd = openat(target.dir, slot.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0600);
    if (fd >= 0) break;
    int error = errno;
    slot = TempFile();
    if (error != EEXIST || attempt == 100)
      return {Replaced::failed, "cannot create a temporary file in " + target.folder_shown + ": " +
                                    std::strerror(error)};
  }
  // Messages are built only once the temporary file is gone, so that not
  // even a failed allocation can leave it behind.
  const char* failure = nullptr;
  int error = 0;
  std::string kept;
  if (!write_all(fd, text)) {
    failure = "cannot write the formatted text: ";
    error = errno;
  } else if (!(kept = copy_attributes(target.source, target.original, fd)).empty()) {
    failure = "";
  } else {
    test_hook(HookPoint::before_check, target.shown, stop);
    if (fsync(fd) != 0) {
      failure = "cannot flush the formatted text to disk: ";
      error = errno;
    } else if (!holds_exactly(fd, text)) {
      failure = "the temporary file does not hold the formatted text";
    }
  }
  if (failure) {
    close(fd);
    drop(worker);
    if (!kept.empty()) return {Replaced::failed, kept};
    return {Replaced::failed, failure + std::string(error ? std::strerror(error) : "")};
  }

  test_hook(HookPoint::before_rename, target.shown, stop);
  Replaced how = Replaced::done;
  {
    std::lock_guard<std::mutex> hold(registry_lock);
    TempFile& slot = (*registry)[worker];
    if (stop)
      how = Replaced::stopped;
    else if (!still_current(target))
      how = Replaced::not_current;
    else if (renameat(target.dir, slot.name.c_str(), target.dir, target.name.c_str()) != 0) {
      how = Replaced::failed;
      error = errno;
    }
    if (how != Replaced::done) unlinkat(target.dir, slot.name.c_str(), 0);
    slot = TempFile();
  }
  close(fd);  // flushed and checked already
  if (how == Replaced::failed)
    return {how, std::string("cannot rename the formatted text over it: ") + std::strerror(error)};
  return {how, ""};
}
