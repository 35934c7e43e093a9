/*
 * Formats standard input as if it were the file named on the command line, and writes either the
 * resulting text or a report to standard output. Options are settled and checked first, so a bad
 * .plim or option ends the run with 2 before any input is read. The input is then read whole,
 * formatted in memory and written in one go. Trouble with reading, writing or formatting gives 1,
 * as does a change found under --check or --diff.
 */
#include "tree/standard_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "tree/format_file.h"
#include "tree/options_file.h"
#include "tree/report.h"
#include "tree/walk.h"

namespace {

// Reads standard input to its end; polls, so that an interrupt stops a
// read that waits on a pipe or a terminal within a fifth of a second.
// Returns 0, the errno of a failed read, or -1 when stop was set.
int read_all(std::string* text, const std::atomic<bool>& stop) {
  char buffer[1 << 16];
  for (;;) {
    if (stop) return -1;
    struct pollfd p = {STDIN_FILENO, POLLIN, 0};
    int ready = poll(&p, 1, 200);
    if (ready < 0 && errno != EINTR) return errno;
    // A timeout and an interrupted poll both go back to the test of stop.
    if (ready <= 0) continue;
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    text->append(buffer, static_cast<size_t>(n));
  }
}

// Returns 0 or the errno of a failed write.
int write_all(const std::string& text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

// Hands status back so that a caller can report and return in one statement.
int fail(const std::string& message, int status) {
  fprintf(stderr, "plim-tree: %s\n", message.c_str());
  return status;
}

}  // namespace

int format_standard_input(const TreeArguments& args, Folders* folders,
                          const std::atomic<bool>& stop) {
  const std::string& name = args.stdin_name;
  plim::Options options = combined_options(args, nullptr);
  std::string error;
  if (!args.no_config) {
    int folder = -1, found = -1;
    // Stays -1 unless the lookup sets it, the value options_file_trusted takes for a file that
    // does not exist.
    long owner = -1;
    OptionsFiles files;
    bool folder_failed = false;
    if (!find_named_folder(folders, name, &folder, &owner, &error)) return fail(error, 2);
    if (!find_options_file(folders, folder, &files, &found, &error, &folder_failed))
      return fail(folder_failed ? name + ": cannot look for " + kOptionsFileName + ": " + error
                                : error,
                  2);
    if (found >= 0) {
      const OptionsFiles::Found& f = files.found[static_cast<size_t>(found)];
      error = options_file_trusted(f, name, owner);
      if (!error.empty()) return fail(error, 2);
      options = combined_options(args, &f.options);
    }
  }
  // Checked after merging, so that values from the .plim and from the command line pass the same
  // test.
  const char* field = nullptr;
  if (plim::check_options(options, &field) != plim::Status::ok)
    return fail(std::string("an option is out of range: ") + (field ? field : "?"), 2);
  if (!args.lines.empty() && !options.modern)
    return fail(name + ": --lines formats lines only under -m, and its .plim gives --classic", 2);

  std::string input;
  int failure = read_all(&input, stop);
  // 130 is 128 + 2, the status shells give for an end by SIGINT.
  if (failure < 0) return 130;
  if (failure > 0) return fail(std::string("cannot read standard input: ") + strerror(failure), 1);
  std::string output;
  FileResult r =
      format_text(name, input, options, &output, args.lines.empty() ? nullptr : &args.lines);
  if (stop) return 130;
  const bool write = !args.check && !args.list && !args.diff;
  // With several report options given, --diff wins over --list, and --list over --check.
  const ReportKind kind = args.diff ? ReportKind::diff : args.list ? ReportKind::name
                                                                   : ReportKind::line;
  std::string text;
  // Text that is unchanged or refused is passed through as it came, so a pipeline or an editor
  // does not lose it.
  if (write)
    text = r.outcome == Outcome::changed ? output : input;
  else if (r.outcome == Outcome::changed)
    text = change_report(kind, name, input, output);
  failure = write_all(text);
  if (r.outcome == Outcome::refused) fail(r.message, 1);
  // The reader has gone away, so no message is added about the failed write.
  if (failure == EPIPE) return 1;
  if (failure != 0) return fail(std::string("cannot write standard output: ") + strerror(failure), 1);
  if (r.outcome == Outcome::refused) return 1;
  // --list alone gives 0 even when the text would change; with --check as well it gives 1.
  if (!write && r.outcome == Outcome::changed && (args.check || args.diff)) return 1;
  return 0;
}
