#include "tree/replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// One name per worker: the temporary file it may have on disk. A name is
// registered before its file is made and dropped after the file is renamed
// or removed, both under the lock, so whoever holds the lock sees every
// file that exists.
std::mutex registry_lock;
// Never freed: a signal at the process's end may still read it.
std::vector<std::string>* registry = new std::vector<std::string>;
std::atomic<unsigned long> temp_counter{0};

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// ".NAME.plim-tree-PID-N": hidden, and with no source suffix, so neither
// this walk nor another one picks it up; the name is cut to stay within
// NAME_MAX.
std::string temp_name(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.size() > 200) base.resize(200);
  return folder + "." + base + ".plim-tree-" + std::to_string(getpid()) + "-" +
         std::to_string(temp_counter.fetch_add(1));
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

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void drop(size_t worker) {
  std::lock_guard<std::mutex> hold(registry_lock);
  unlink((*registry)[worker].c_str());
  (*registry)[worker].clear();
}

}  // namespace

void temp_files_init(size_t workers) {
  std::lock_guard<std::mutex> hold(registry_lock);
  registry->assign(workers, std::string());
}

void temp_files_remove_all_and_hold() {
  registry_lock.lock();  // never released: the process ends holding it
  for (const std::string& name : *registry)
    if (!name.empty()) unlink(name.c_str());
}

ReplaceResult replace_file(const std::string& path, const std::string& text,
                           const struct stat& original, size_t worker,
                           const std::atomic<bool>& stop,
                           const std::function<void()>& before_rename) {
  int fd = -1;
  for (int attempt = 0; fd < 0; attempt++) {
    std::lock_guard<std::mutex> hold(registry_lock);
    if (stop) return {Replaced::stopped, ""};
    std::string& name = (*registry)[worker];
    name = temp_name(path);
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    int error = errno;
    name.clear();
    // A name left by another run with our process id: try the next one.
    if (error != EEXIST || attempt == 100)
      return {Replaced::failed, "cannot create a temporary file in " + folder_of(path) + ": " +
                                    std::strerror(error)};
  }
  // Owner and group first: a change of owner clears the set-user-ID bits
  // that fchmod then sets. Only root may give a file away; others keep
  // what they can.
  struct stat made;
  if (fstat(fd, &made) == 0 && (made.st_uid != original.st_uid || made.st_gid != original.st_gid))
    if (fchown(fd, original.st_uid, original.st_gid) != 0)
      (void)!fchown(fd, static_cast<uid_t>(-1), original.st_gid);
  // Messages are built only once the temporary file is gone, so that not
  // even a failed allocation can leave it behind.
  const char* failure = nullptr;
  int error = 0;
  if (!write_all(fd, text))
    failure = "cannot write the formatted text: ";
  else if (fchmod(fd, original.st_mode & 07777) != 0)
    failure = "cannot set the permission bits: ";
  else if (fsync(fd) != 0)
    failure = "cannot flush the formatted text to disk: ";
  if (failure) error = errno;
  if (close(fd) != 0 && !failure) {
    failure = "cannot write the formatted text: ";
    error = errno;
  }
  if (failure) {
    drop(worker);
    return {Replaced::failed, failure + std::string(std::strerror(error))};
  }

  if (before_rename) before_rename();
  Replaced how = Replaced::done;
  {
    std::lock_guard<std::mutex> hold(registry_lock);
    std::string& name = (*registry)[worker];
    struct stat now;
    if (stop)
      how = Replaced::stopped;
    else if (lstat(path.c_str(), &now) != 0 || !same_file(now, original))
      how = Replaced::not_current;
    else if (rename(name.c_str(), path.c_str()) != 0) {
      how = Replaced::failed;
      error = errno;
    }
    if (how != Replaced::done) unlink(name.c_str());
    name.clear();
  }
  if (how == Replaced::failed)
    return {how, std::string("cannot rename the formatted text over it: ") + std::strerror(error)};
  return {how, ""};
}
