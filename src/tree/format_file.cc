/*
 * Takes one file through opening, reading, formatting, checking and replacing, and turns what
 * happens into a FileResult. format_file finds the name to show and catches a lack of memory; run
 * holds the folder and reads the source; format_open reports or replaces; format_text formats and
 * checks without touching a file. A stage that cannot go on returns its result at once, so
 * replace_file is reached only with a text that differs from the input and has passed the program
 * check.
 */
#include "tree/format_file.h"

#include <unistd.h>

#include <new>

#include "run/regions.h"
#include "tree/kept_lines.h"
#include "tree/replace.h"
#include "tree/source_file.h"
#include "tree/test_hook.h"

namespace {

// bytes stays 0 for a refusal that comes before the file's text was read.
FileResult refused(const std::string& name, const std::string& why, uint64_t bytes = 0) {
  return FileResult{Outcome::refused, name + ": " + why, bytes, ""};
}

// Why the formatter left a file as it was, with where it stopped when the
// library knows.
std::string format_failure(const std::string& name, plim::Status status,
                           const plim::Report& report) {
  std::string where = name;
  if (report.line > 0)
    where += ":" + std::to_string(report.line) + ":" + std::to_string(report.column);
  switch (status) {
    case plim::Status::input_error:
      return where + ": left as it was: an unclosed comment or literal, or a token too long";
    case plim::Status::out_of_memory:
      return where + ": left as it was: out of memory";
    default:
      return where + ": left as it was: " + plim::status_name(status);
  }
}

// Whether output keeps the program of input as today's C++ reads it, token
// for token, whatever the mode formatted it; without -m every character
// must be kept too.
bool keeps_the_program(const std::string& input, const std::string& output,
                       const plim::Options& options) {
  plim::Options modern = options;
  modern.modern = true;
  if (!plim::keeps_program(input, output, modern)) return false;
  // With modern already set, the check above used these same options, so a second one would tell
  // nothing new.
  return options.modern || plim::keeps_program(input, output, options);
}

}  // namespace

FileResult format_text(const std::string& shown, const std::string& input,
                       const plim::Options& options, std::string* output,
                       const std::vector<LineRange>* lines) {
  plim::Report report;
  // plim keeps the regions itself; with line ranges the whole file is
  // formatted and the step below keeps both.
  plim::Status status = lines ? format_for_keeping(input, options, lines, output, &report)
                              : plim::format(input, *output, options, &report);
  // format_failure has put the name in front already; going through refused would name the file
  // twice.
  if (status != plim::Status::ok)
    return FileResult{Outcome::refused, format_failure(shown, status, report), input.size(), ""};
  // Must come before the comparison with input: changes that fall in lines to be kept are undone
  // here, and a file with no others then counts as unchanged.
  if (lines && !keep_lines(input, options, lines, output))
    return refused(shown, "not replaced: the lines to keep cannot be told apart in the formatted text",
                   input.size());
  if (*output == input) return FileResult{Outcome::unchanged, "", input.size(), ""};
  // Checks the text after the kept lines were put back, which is what would be written, not the
  // formatter's own output.
  if (!keeps_the_program(input, *output, options))
    return refused(shown, "not replaced: formatting would change the program", input.size());
  return FileResult{Outcome::changed, "", input.size(), ""};
}

namespace {

// The formatting, its check and the replacement, with the source open.
FileResult format_open(const std::string& shown, const Target& target, const std::string& input,
                       const plim::Options& options, const std::vector<LineRange>* lines,
                       const FormatSettings& settings, size_t worker) {
  std::string output;
  FileResult checked = format_text(shown, input, options, &output, lines);
  // Unchanged and refused are final here, so an unchanged file with hard links is not refused for
  // them.
  if (checked.outcome != Outcome::changed) return checked;
  // A new file under one name would part it from the others.
  if (target.original.st_nlink > 1)
    return refused(shown,
                   "not replaced: it has " + std::to_string(target.original.st_nlink) +
                       " hard links, which replacing it would part",
                   input.size());
  // The hard-link test stands before the split on write, so a run that only reports refuses the
  // same files as one that replaces them.
  FileResult r{Outcome::changed, "", input.size(), ""};
  if (!settings.write) {
    r.report = change_report(settings.report, shown, input, output, settings.git_down);
    return r;
  }

  test_hook(HookPoint::before_create, shown, *settings.stop);
  ReplaceResult replaced = replace_file(target, output, worker, *settings.stop);
  // r already says changed, so done has nothing to add; the other cases turn it into the reason
  // the original still stands.
  switch (replaced.how) {
    case Replaced::done:
      break;
    case Replaced::stopped:
      r.outcome = Outcome::interrupted;
      break;
    case Replaced::not_current:
      r.outcome = Outcome::refused;
      r.message = shown + ": not replaced: it was deleted or changed while being formatted";
      break;
    case Replaced::failed:
      r.outcome = Outcome::refused;
      r.message = shown + ": not replaced: " + replaced.message;
      break;
  }
  return r;
}

// The folder's pin and the source's descriptor, given back however the
// run ends.
struct Held {
  Folders* folders;
  int folder;
  // Stays -1 until the source is open, so that an earlier return closes nothing.
  int source = -1;
  ~Held() {
    if (source >= 0) close(source);
    folder_release(folders, folder);
  }
};

FileResult run(const WalkItem& item, const std::string& shown, const FormatSettings& settings,
               size_t worker) {
  Folders* folders = settings.folders;
  // An error found by the walk ends the file's turn before anything is opened, and so before there
  // is a pin to give back.
  if (!item.error.empty())
    return FileResult{item.is_folder ? Outcome::unreadable : Outcome::refused,
                      shown + ": " + item.error, 0, ""};
  if (*settings.stop) return FileResult{Outcome::interrupted, "", 0, ""};
  test_hook(HookPoint::before_open, shown, *settings.stop);
  std::string why;
  int dir = folder_open(folders, item.folder, &why);
  if (dir < 0) return refused(shown, "left as it was: " + why);
  // Made only after folder_open succeeded, because its destructor gives back a pin, and a failed
  // call leaves none. From here an early return or an exception releases the folder too.
  Held held{folders, item.folder};
  Target target;
  // Borrowed, not owned: the descriptor stays open as long as held keeps the folder pinned, which
  // covers the replacement.
  target.dir = dir;
  target.name = item.name;
  target.shown = shown;
  test_hook(HookPoint::before_read, shown, *settings.stop);
  why = open_source(dir, item.name, &target.source, &target.original);
  if (!why.empty()) return refused(shown, why);
  held.source = target.source;
  std::string input;
  bool stopped = false;
  why = read_source(target.source, target.original, &input, *settings.stop, &stopped, shown);
  // Tested before why, so that an interrupted read counts as interrupted and not as a refusal.
  if (stopped) return FileResult{Outcome::interrupted, "", 0, ""};
  if (!why.empty()) return refused(shown, why);
  target.folder_shown = folder_shown(folders, item.folder);
  // A negative index means no line ranges, so the whole file is formatted; 0 is already the first
  // set of ranges.
  const std::vector<LineRange>* lines =
      item.lines < 0 ? nullptr : &settings.lines[static_cast<size_t>(item.lines)];
  return format_open(shown, target, input, settings.options[static_cast<size_t>(item.options)],
                     lines, settings, worker);
}

}  // namespace

FileResult format_file(const WalkItem& item, const FormatSettings& settings, size_t worker) {
  // Declared outside the try so that the handler can still name the file. By then run's own
  // objects are gone, and the pin and the source's descriptor are given back.
  std::string shown;
  try {
    shown = item_shown(settings.folders, item);
    return run(item, shown, settings, worker);
  } catch (const std::bad_alloc&) {
    return FileResult{Outcome::refused, shown + ": left as it was: out of memory", 0, ""};
  }
}
