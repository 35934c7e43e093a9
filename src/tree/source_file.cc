#include "tree/source_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "tree/test_hook.h"

std::string open_source(int dir, const std::string& name, int* fd, struct stat* info) {
  // O_NONBLOCK: a FIFO put in place of a file since the walk must not hang
  // the run; it is refused below.
  *fd = openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (*fd < 0) {
    if (errno == ELOOP) return "a symbolic link: not followed";
    return std::string("cannot read: ") + std::strerror(errno);
  }
  std::string why;
  if (fstat(*fd, info) != 0)
    why = std::string("cannot read: ") + std::strerror(errno);
  else if (!S_ISREG(info->st_mode))
    why = "not a regular file";
  if (!why.empty()) {
    close(*fd);
    *fd = -1;
  }
  return why;
}

std::string read_source(int fd, const struct stat& info, std::string* text,
                        const std::atomic<bool>& stop, bool* stopped, const std::string& shown) {
  *stopped = false;
  text->clear();
  size_t size = static_cast<size_t>(info.st_size);
  try {
    text->resize(size);
  } catch (const std::bad_alloc&) {
    return "cannot read: out of memory";
  }
  // A signal stops the read within one block.
  const size_t block = size_t{256} << 10;
  size_t done = 0;
  for (;;) {
    if (stop) {
      *stopped = true;
      return "";
    }
    // One byte past the size tells a file that grew.
    char extra;
    size_t want = done < size ? std::min(block, size - done) : 1;
    char* to = done < size ? &(*text)[done] : &extra;
    ssize_t n = read(fd, to, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string("cannot read: ") + std::strerror(errno);
    if (done == size) return n == 0 ? "" : "left as it was: it grew while being read";
    if (n == 0) return "left as it was: it shrank while being read";
    done += static_cast<size_t>(n);
    test_hook(HookPoint::during_read, shown, stop);
  }
}
