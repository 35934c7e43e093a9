// One file's whole run: read, format, check, replace.
#ifndef PLIM_TREE_FORMAT_FILE_H
#define PLIM_TREE_FORMAT_FILE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plim/plim.h"
#include "tree/folders.h"
#include "tree/line_ranges.h"
#include "tree/report.h"
#include "tree/walk.h"

struct FormatSettings {
  std::vector<plim::Options> options;       // the run's option sets, by WalkItem::options
  std::vector<std::vector<LineRange>> lines;  // the lines to format, by WalkItem::lines
  bool write = true;                        // false for --check, --list and --diff
  ReportKind report = ReportKind::line;     // without write, what a file that would change prints
  const std::atomic<bool>* stop = nullptr;  // set on an interrupt
  Folders* folders = nullptr;
  std::string git_down;                     // --git: the way from the work tree's top to the working folder
};

enum class Outcome {
  unchanged,    // formatting gives the same text: the file is not touched
  changed,      // replaced, or (without write) would be
  refused,      // left as it was; message says why
  unreadable,   // a folder that could not be read; message says why
  interrupted,  // left as it was: the run was stopped before its turn ended
};

struct FileResult {
  Outcome outcome = Outcome::interrupted;
  std::string message;  // for refused: "NAME: reason", without the program's name
  uint64_t bytes = 0;   // bytes read, for the progress display
  std::string report;   // without write, for changed: what standard output gets
};

// Formats input as the file named shown, and checks that the new text
// keeps its program: unchanged, changed with *output the new text, or
// refused with the reason. Under -m its regions (`// plim off` to
// `// plim on`), and when lines is given every line outside its ranges,
// stay as they stand. Never replaces anything.
FileResult format_text(const std::string& shown, const std::string& input,
                       const plim::Options& options, std::string* output,
                       const std::vector<LineRange>* lines = nullptr);

// Formats item's file with the settings; worker names the temporary-file
// slot to use. Never throws; every failure is a refused result.
FileResult format_file(const WalkItem& item, const FormatSettings& settings, size_t worker);

#endif
