/*
 * Spawns a program with both its outputs on pipes, gathers them until each reaches its end, then
 * reaps the child and turns its wait status into one number. Spawn owns the pipe ends and the
 * spawn settings, so each return path releases them. A program that starts and then fails still
 * gives true; its failure shows only in the status.
 */
#include "tree/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Closes what it holds however the run ends.
struct Spawn {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  // -1 marks an end that is not open, so the destructor can run after either pipe2 has failed.
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  Spawn() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~Spawn() {
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
};

}  // namespace

bool run_program(const std::vector<std::string>& args, int folder, ProgramRun* run,
                 std::string* error) {
  *run = ProgramRun();
  Spawn s;
  if (args.empty() || pipe2(s.out, O_CLOEXEC) != 0 || pipe2(s.err, O_CLOEXEC) != 0) {
    *error = args.empty() ? "no program to run" : std::string("cannot run: ") + strerror(errno);
    return false;
  }
  posix_spawn_file_actions_addopen(&s.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The pipes are close-on-exec, but the copies dup2 makes are not, so the child keeps just
  // descriptors 1 and 2 of them.
  posix_spawn_file_actions_adddup2(&s.actions, s.out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&s.actions, s.err[1], STDERR_FILENO);
  posix_spawn_file_actions_addfchdir_np(&s.actions, folder);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  // A blocked mask and an ignored SIGPIPE would both pass through exec to the program.
  posix_spawnattr_setsigmask(&s.attributes, &none);
  posix_spawnattr_setsigdefault(&s.attributes, &defaults);
  posix_spawnattr_setflags(&s.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  int failed = posix_spawnp(&pid, argv[0], &s.actions, &s.attributes, argv.data(), environ);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (failed != 0) {
    *error = "cannot run " + args[0] + ": " + strerror(failed);
    return false;
  }
  // While this process held a write end, its pipe would never report end of file and the loop
  // below would not finish.
  close(s.out[1]);
  close(s.err[1]);
  s.out[1] = s.err[1] = -1;
  // Both pipes at once, so that a program that fills one while the other
  // is read never waits forever.
  struct pollfd p[2] = {{s.out[0], POLLIN, 0}, {s.err[0], POLLIN, 0}};
  std::string* to[2] = {&run->out, &run->err};
  int open_pipes = 2;
  char buffer[1 << 16];
  while (open_pipes > 0) {
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; i++) {
      if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(p[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        to[i]->append(buffer, static_cast<size_t>(n));
      } else {
        // poll skips a negative descriptor; the real one stays in s and is closed by its
        // destructor.
        p[i].fd = -1;
        open_pipes--;
      }
    }
  }
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  run->status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return true;
}
