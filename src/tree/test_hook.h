// Moments of a file's run at which the test build acts on the file, so
// that a race or a fault happens at one exact moment every time. Only the
// test build (PLIM_TREE_TEST_HOOKS) has them; in plim-tree itself they are
// empty.
#ifndef PLIM_TREE_TEST_HOOK_H
#define PLIM_TREE_TEST_HOOK_H

#include <atomic>
#include <string>

enum class HookPoint {
  before_options, // after the walk, before the file's .plim is looked for
  before_open,    // a worker's turn, before its folder is opened
  before_read,    // the folder is open, the file not yet
  during_read,    // after each block read
  before_create,  // formatted and checked, before the temporary file
  before_check,   // the temporary file written, before it is read back
  before_rename,  // the temporary file complete and checked
};

#ifdef PLIM_TREE_TEST_HOOKS
// Acts when PLIM_TREE_TEST_HOOK=ACTION:PATH names this file (as shown)
// and an action at this point.
void test_hook(HookPoint point, const std::string& shown, const std::atomic<bool>& stop);
#else
inline void test_hook(HookPoint, const std::string&, const std::atomic<bool>&) {}
#endif

#endif
