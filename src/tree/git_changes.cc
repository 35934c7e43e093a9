#include "tree/git_changes.h"

#include "tree/run_program.h"
#include "tree/walk.h"

namespace {

// Git's own message, on one line: its last line, where it says what failed.
std::string git_message(const ProgramRun& run) {
  std::string text = run.err.empty() ? run.out : run.err;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  size_t line = text.rfind('\n');
  if (line != std::string::npos) text = text.substr(line + 1);
  if (text.empty()) text = "status " + std::to_string(run.status);
  return text;
}

bool run_git(const std::vector<std::string>& args, int folder, ProgramRun* run,
             std::string* error) {
  if (!run_program(args, folder, run, error)) return false;
  if (run->status == 0) return true;
  *error = "git " + args[1] + " failed: " + git_message(*run);
  return false;
}

}  // namespace

bool git_changes(int folder, const std::string& rev, std::vector<ChangedLines>* files,
                 std::string* down, std::string* error) {
  files->clear();
  down->clear();
  ProgramRun run;
  // The way from the working folder up to the work tree's top, where the
  // diff's paths start, and back down.
  if (!run_git({"git", "rev-parse", "--show-cdup", "--show-prefix"}, folder, &run, error)) return false;
  size_t line = run.out.find('\n');
  std::string up = run.out.substr(0, line);
  *down = line == std::string::npos ? "" : run.out.substr(line + 1);
  while (!down->empty() && (down->back() == '\n' || down->back() == '\r')) down->pop_back();
  if (!up.empty() && up.back() == '\r') up.pop_back();
  // Every option that a user's configuration could change is set: no
  // colour, no external diff or text conversion, a/ and b/ prefixes, paths
  // from the top, renames followed.
  std::vector<std::string> diff = {"git", "diff", "-U0", "--no-color", "--no-ext-diff",
                                   "--no-textconv", "--ignore-submodules", "--src-prefix=a/",
                                   "--dst-prefix=b/", "--no-relative", "-M"};
  if (!rev.empty()) diff.push_back(rev);
  diff.push_back("--");
  if (!run_git(diff, folder, &run, error)) return false;
  std::vector<ChangedLines> changed;
  if (!parse_zero_context_diff(run.out, &changed, error)) {
    *error = "cannot read git diff's output: " + *error;
    return false;
  }
  for (ChangedLines& file : changed) {
    size_t slash = file.path.rfind('/');
    if (!is_source_name(slash == std::string::npos ? file.path : file.path.substr(slash + 1)))
      continue;
    file.ranges = merged_ranges(file.ranges);
    if (file.ranges.empty()) continue;
    file.path = up + file.path;
    files->push_back(std::move(file));
  }
  return true;
}
