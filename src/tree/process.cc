#include "tree/process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

bool open_standard_descriptors() {
  for (int fd = 0; fd <= 2; fd++) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: fd itself, as those below it are open.
    int opened = open("/dev/null", O_RDWR);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return false;
    }
  }
  return true;
}

void raise_descriptor_limit() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

unsigned workers_for_descriptors(unsigned wanted, size_t folders_kept) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
  // Standard descriptors, anchors, the walk's and a few to spare.
  rlim_t reserved = 8 + folders_kept;
  rlim_t room = limit.rlim_cur > reserved ? (limit.rlim_cur - reserved) / 5 : 0;
  if (room < 1) room = 1;
  return room < wanted ? static_cast<unsigned>(room) : wanted;
}
