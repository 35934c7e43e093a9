#include "tree/format_file.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "tree/replace.h"
#include "tree/source_file.h"

namespace {

FileResult refused(const std::string& name, const std::string& why) {
  return FileResult{Outcome::refused, name + ": " + why, 0};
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

// The hook's wait with a temporary file on disk: until an interrupt, or
// for 30 s whatever comes.
void test_pause(const FormatSettings& settings) {
  for (int i = 0; i < 3000; i++) {
    if (*settings.stop && settings.hook.action == TestHook::pause_before_rename) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

FileResult run(const WalkItem& item, const FormatSettings& settings, size_t worker) {
  if (!item.error.empty()) return refused(item.path, item.error);
  const TestHook& hook = settings.hook;
  bool hooked = hook.action != TestHook::none && item.path == hook.path;
  if (hooked && hook.action == TestHook::delete_before_read) unlink(item.path.c_str());
  std::string input;
  struct stat info;
  std::string why = read_source(item.path, &input, &info);
  if (!why.empty()) return refused(item.path, why);

  std::string output;
  plim::Report report;
  plim::Status status = plim::format(input, output, settings.options, &report);
  if (status != plim::Status::ok)
    return FileResult{Outcome::refused, format_failure(item.path, status, report), input.size()};
  FileResult r{Outcome::unchanged, "", input.size()};
  if (output == input) return r;
  // The safety net: formatting must keep every character of the program.
  if (!plim::keeps_program(input, output, settings.options)) {
    r.outcome = Outcome::refused;
    r.message = item.path + ": not replaced: formatting would change the program";
    return r;
  }
  r.outcome = Outcome::changed;
  if (!settings.write) return r;

  if (hooked && hook.action == TestHook::delete_before_replace) unlink(item.path.c_str());
  std::function<void()> before_rename;
  if (hooked && (hook.action == TestHook::pause_before_rename ||
                 hook.action == TestHook::hang_before_rename))
    before_rename = [&settings] { test_pause(settings); };
  ReplaceResult replaced =
      replace_file(item.path, output, info, worker, *settings.stop, before_rename);
  switch (replaced.how) {
    case Replaced::done:
      break;
    case Replaced::stopped:
      r.outcome = Outcome::interrupted;
      break;
    case Replaced::not_current:
      r.outcome = Outcome::refused;
      r.message = item.path + ": not replaced: it was deleted or changed while being formatted";
      break;
    case Replaced::failed:
      r.outcome = Outcome::refused;
      r.message = item.path + ": not replaced: " + replaced.message;
      break;
  }
  return r;
}

}  // namespace

TestHook test_hook_from_environment() {
  TestHook hook;
  const char* value = getenv("PLIM_TREE_TEST_HOOK");
  if (!value) return hook;
  std::string v = value;
  static const std::pair<const char*, TestHook::Action> actions[] = {
      {"delete-before-read:", TestHook::delete_before_read},
      {"delete-before-replace:", TestHook::delete_before_replace},
      {"pause-before-rename:", TestHook::pause_before_rename},
      {"hang-before-rename:", TestHook::hang_before_rename},
  };
  for (const auto& [prefix, action] : actions) {
    size_t n = std::char_traits<char>::length(prefix);
    if (v.compare(0, n, prefix) == 0) {
      hook.action = action;
      hook.path = v.substr(n);
    }
  }
  return hook;
}

FileResult format_file(const WalkItem& item, const FormatSettings& settings, size_t worker) {
  try {
    return run(item, settings, worker);
  } catch (const std::bad_alloc&) {
    return refused(item.path, "left as it was: out of memory");
  }
}
