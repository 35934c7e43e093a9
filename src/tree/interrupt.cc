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

// A thread that waits with sigwait runs ordinary code when a signal comes,
// so it may lock the registry of temporary files, which a signal handler
// could not.
void watch(std::atomic<bool>* stop, std::function<void()> wake) {
  sigset_t set = watched();
  for (int signals = 0;;) {
    int number = 0;
    if (sigwait(&set, &number) != 0) continue;
    if (ending) return;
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

void start_interrupt_watch(std::atomic<bool>* stop, std::function<void()> wake) {
  sigset_t set = watched();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  watcher = std::thread(watch, stop, std::move(wake));
}

void end_interrupt_watch() {
  if (!watcher.joinable()) return;
  ending = true;
  pthread_kill(watcher.native_handle(), SIGTERM);
  watcher.join();
}
