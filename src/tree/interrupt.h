// Ctrl-C and its kin: SIGINT, SIGTERM and SIGHUP.
#ifndef PLIM_TREE_INTERRUPT_H
#define PLIM_TREE_INTERRUPT_H

#include <atomic>
#include <functional>

// Blocks the three signals in the calling thread, and so in every thread
// it starts after this, and waits for them on a thread of its own. The
// first one sets *stop and calls wake; a second removes every temporary
// file in progress and ends the process at once with status 130. Call
// before starting any other thread.
void start_interrupt_watch(std::atomic<bool>* stop, std::function<void()> wake);

// Ends the watching thread. A signal that comes later stays pending.
void end_interrupt_watch();

#endif
