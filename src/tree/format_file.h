// One file's whole run: read, format, check, replace.
#ifndef PLIM_TREE_FORMAT_FILE_H
#define PLIM_TREE_FORMAT_FILE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "plim/plim.h"
#include "tree/walk.h"

// For the tests, set from PLIM_TREE_TEST_HOOK=ACTION:PATH: something done
// to the file the walk named PATH at one step of its run, so that a file
// deleted mid-run, or an interrupt while a temporary file is on disk, can
// be seen every time.
struct TestHook {
  enum Action {
    none,
    delete_before_read,     // "delete-before-read"
    delete_before_replace,  // "delete-before-replace": after it was read and formatted
    pause_before_rename,    // "pause-before-rename": the temporary file complete, until
                            // an interrupt (or 30 s)
    hang_before_rename,     // "hang-before-rename": the same for 30 s, whatever comes, as
                            // a worker stuck in a slow write
  } action = none;
  std::string path;
};

// Reads PLIM_TREE_TEST_HOOK; an unset or unknown value gives none.
TestHook test_hook_from_environment();

struct FormatSettings {
  plim::Options options;
  bool write = true;                        // false for --check and --list
  const std::atomic<bool>* stop = nullptr;  // set on an interrupt
  TestHook hook;
};

enum class Outcome {
  unchanged,    // formatting gives the same text: the file is not touched
  changed,      // replaced, or (without write) would be
  refused,      // left as it was; message says why
  interrupted,  // left as it was: the run was stopped before its turn ended
};

struct FileResult {
  Outcome outcome = Outcome::interrupted;
  std::string message;  // for refused: "NAME: reason", without the program's name
  uint64_t bytes = 0;   // bytes read, for the progress display
};

// Formats item's file with the settings; worker names the temporary-file
// slot to use. Never throws; every failure is a refused result.
FileResult format_file(const WalkItem& item, const FormatSettings& settings, size_t worker);

#endif
