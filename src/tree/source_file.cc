#include "tree/source_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string read_source(const std::string& path, std::string* text, struct stat* info) {
  text->clear();
  // O_NONBLOCK: a FIFO put in place of a file since the walk must not hang
  // the run; it is refused below.
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return "a symbolic link: not followed";
    return std::string("cannot read: ") + std::strerror(errno);
  }
  std::string why;
  if (fstat(fd, info) != 0) {
    why = std::string("cannot read: ") + std::strerror(errno);
  } else if (!S_ISREG(info->st_mode)) {
    why = "not a regular file";
  } else {
    try {
      text->reserve(static_cast<size_t>(info->st_size));
      char buffer[1 << 16];
      for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          why = std::string("cannot read: ") + std::strerror(errno);
          break;
        }
        if (n == 0) break;
        text->append(buffer, static_cast<size_t>(n));
      }
    } catch (const std::bad_alloc&) {
      why = "cannot read: out of memory";
    }
  }
  close(fd);
  return why;
}
