// Ctrl-C and its kin: SIGINT, SIGTERM and SIGHUP.
#ifndef PLIM_TREE_INTERRUPT_H
#define PLIM_TREE_INTERRUPT_H

#include <atomic>
#include <functional>

// Blocks the three signals in the calling thread, and so in every thread
// it starts after this: the first step of main, so that a signal at any
// later moment waits for the watch below instead of ending the process.
void block_interrupts();

// Waits for the three signals on a thread of its own; one already pending
// counts at once. The first one sets *stop and calls wake; a second
// removes every temporary file in progress and ends the process at once
// with status 130. Call after block_interrupts, before starting any other
// thread.
void start_interrupt_watch(std::atomic<bool>* stop, std::function<void()> wake);

// Ends the watching thread; a signal that came meanwhile sets *stop.
void end_interrupt_watch(std::atomic<bool>* stop);

#endif
