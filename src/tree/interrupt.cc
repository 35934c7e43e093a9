#include "tree/interrupt.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "tree/replace.h"

namespace {

std::thread watcher;
std::atomic<bool> ending{false};

sigset_t watched() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// A thread that waits with sigwaitinfo runs ordinary code when a signal
// comes, so it may lock the registry of temporary files, which a signal
// handler could not.
void watch(std::atomic<bool>* stop, std::function<void()> wake) {
  sigset_t set = watched();
  for (int signals = 0;;) {
    siginfo_t info;
    if (sigwaitinfo(&set, &info) < 0) continue;
    // end_interrupt_watch's own signal, sent to this thread alone.
    if (ending && info.si_pid == getpid()) return;
    if (++signals == 1) {
      *stop = true;
      wake();
      continue;
    }
    temp_files_remove_all_and_hold();
    static const char message[] = "\nplim-tree: interrupted\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(130);
  }
}

}  // namespace

void block_interrupts() {
  sigset_t set = watched();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void start_interrupt_watch(std::atomic<bool>* stop, std::function<void()> wake) {
  watcher = std::thread(watch, stop, std::move(wake));
}

void end_interrupt_watch(std::atomic<bool>* stop) {
  if (!watcher.joinable()) return;
  ending = true;
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
  sigset_t pending, set = watched();
  if (sigpending(&pending) == 0)
    for (int s : {SIGINT, SIGTERM, SIGHUP})
      if (sigismember(&set, s) && sigismember(&pending, s)) *stop = true;
}
