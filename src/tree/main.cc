// plim-tree: formats the C and C++ sources of whole trees in place, or
// checks them, with plim's library on a pool of worker threads.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plim/plim.h"
#include "tree/arguments.h"
#include "tree/format_file.h"
#include "tree/git_changes.h"
#include "tree/interrupt.h"
#include "tree/options_file.h"
#include "tree/process.h"
#include "tree/progress.h"
#include "tree/replace.h"
#include "tree/standard_input.h"
#include "tree/walk.h"

#ifndef PLIM_TREE_VERSION
#error "PLIM_TREE_VERSION must give the version"
#endif

namespace {

// The workers take files in walk order and leave each result in its own
// place; the main thread prints them in that order as they complete, so
// the output does not depend on the number of workers. What waits to be
// printed (diffs, mostly) is bounded: past the budget a worker takes no
// new file but the one to be printed next.
struct Pool {
  std::mutex lock;
  std::condition_variable changed;  // a result is ready, or a worker ended
  std::condition_variable room;     // a result was printed
  std::vector<FileResult> results;
  std::vector<char> ready;
  size_t next = 0;       // the next file to hand out
  size_t printed = 0;    // the next file to print
  uint64_t waiting = 0;  // bytes of the results done but not yet printed
  size_t running = 0;    // workers not yet finished
  uint64_t bytes = 0;    // bytes of the files done
  size_t done = 0;       // files done
};

const uint64_t kWaitingBudget = uint64_t{64} << 20;

struct Counts {
  size_t seen = 0;
  size_t changed = 0;
  size_t refused = 0;
  size_t unreadable = 0;  // folders
};

void work(Pool* pool, const std::vector<WalkItem>* items, const FormatSettings* settings,
          size_t worker) {
  for (;;) {
    size_t i;
    {
      std::unique_lock<std::mutex> hold(pool->lock);
      while (!*settings->stop && pool->next != items->size() && pool->next != pool->printed &&
             pool->waiting > kWaitingBudget)
        pool->room.wait(hold);
      if (*settings->stop || pool->next == items->size()) break;
      i = pool->next++;
    }
    FileResult r = format_file((*items)[i], *settings, worker);
    std::lock_guard<std::mutex> hold(pool->lock);
    pool->waiting += r.report.size() + r.message.size();
    pool->bytes += r.bytes;
    pool->done++;
    pool->results[i] = std::move(r);
    pool->ready[i] = 1;
    pool->changed.notify_one();
  }
  std::lock_guard<std::mutex> hold(pool->lock);
  pool->running--;
  pool->changed.notify_one();
}

// Standard output holds the names; its failure (a closed pipe) stops the
// run, as the reader no longer wants them.
bool stdout_failed = false;
int stdout_errno = 0;

void print_report(const std::string& report, Progress* progress) {
  static const bool to_terminal = isatty(STDOUT_FILENO) == 1;
  if (to_terminal) progress_clear(progress);
  if (fwrite(report.data(), 1, report.size(), stdout) != report.size() ||
      (to_terminal && fflush(stdout) != 0)) {
    stdout_failed = true;
    stdout_errno = errno;
  }
}

void print_message(const std::string& message, Progress* progress) {
  progress_clear(progress);
  // Keeps names and messages in the walk's order when both reach one file.
  fflush(stdout);
  fprintf(stderr, "plim-tree: %s\n", message.c_str());
}

void print_result(const FileResult& r, Counts* counts, Progress* progress) {
  if (r.outcome != Outcome::interrupted && r.outcome != Outcome::unreadable) counts->seen++;
  switch (r.outcome) {
    case Outcome::changed:
      counts->changed++;
      if (!r.report.empty()) print_report(r.report, progress);
      break;
    case Outcome::refused:
      counts->refused++;
      print_message(r.message, progress);
      break;
    case Outcome::unreadable:
      counts->unreadable++;
      print_message(r.message, progress);
      break;
    case Outcome::unchanged:
    case Outcome::interrupted:
      break;
  }
}

std::string files(size_t n) { return std::to_string(n) + (n == 1 ? " file" : " files"); }

std::string unreadable_folders(size_t n) {
  if (n == 0) return "";
  return ", " + std::to_string(n) + (n == 1 ? " folder" : " folders") + " could not be read";
}

// The reason and the usage lines; the whole text is for --help.
int usage_error(const std::string& why) {
  std::string usage = tree_usage;
  fprintf(stderr, "plim-tree: %s\n%s(plim-tree --help tells more)\n", why.c_str(),
          usage.substr(0, usage.find("\n\n") + 1).c_str());
  return 2;
}


// The set of lines each item formats: the one of its PATH, by the order
// of paths. Items a folder's walk found are no PATH's: --lines names one
// file, and --git's files are files. Returns false with *error when
// --lines names a folder.
bool lines_of_items(const std::vector<std::string>& paths, bool git, std::vector<WalkItem>* items,
                    std::string* error) {
  std::map<std::string, int> by_path;
  for (size_t k = 0; k < paths.size(); k++) by_path[paths[k]] = static_cast<int>(k);
  std::vector<WalkItem> named;
  for (WalkItem& item : *items) {
    auto k = by_path.find(item.shown);
    if (item.is_folder || k == by_path.end()) continue;
    item.lines = k->second;
    named.push_back(std::move(item));
  }
  if (!git && (named.empty() || named.size() != items->size())) {
    *error = "--lines names lines of one file: '" + paths[0] + "' is a folder";
    return false;
  }
  *items = std::move(named);
  return true;
}

// How a run that ends before its files are formatted ends: a signal that
// came meanwhile wins.
int end_early(int status, std::atomic<bool>* stop) {
  end_interrupt_watch(stop);
  if (!*stop) return status;
  fputs("plim-tree: interrupted\n", stderr);
  return 130;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else: a signal from now on waits for the watch, and no
  // file the run opens can take the place of standard error.
  block_interrupts();
  if (!open_standard_descriptors()) return 2;
  raise_descriptor_limit();
  // A closed standard output, or a file-size limit, must fail a write, not
  // end the process with a temporary file on disk.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  static std::atomic<bool> stop{false};
  Pool pool;
  start_interrupt_watch(&stop, [&pool] {
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.changed.notify_all();
    pool.room.notify_all();
  });

  TreeArguments args;
  std::string error;
  if (!parse_tree_arguments(std::vector<std::string>(argv + 1, argv + argc), &args, &error))
    return end_early(usage_error(error), &stop);
  if (args.help) {
    fputs(tree_usage, stdout);
    return end_early(fflush(stdout) == 0 ? 0 : 1, &stop);
  }
  if (args.version) {
    puts("plim-tree " PLIM_TREE_VERSION);
    return end_early(fflush(stdout) == 0 ? 0 : 1, &stop);
  }

  FormatSettings settings;
  settings.write = !args.check && !args.list && !args.diff;
  settings.report = args.diff   ? ReportKind::diff
                    : args.list ? ReportKind::name
                                : ReportKind::line;
  settings.stop = &stop;
  const char* field = nullptr;
  if (plim::check_options(combined_options(args, nullptr), &field) != plim::Status::ok)
    return end_early(usage_error(std::string("an option is out of range: ") + field), &stop);

  Folders folders;
  folders_start(&folders);
  settings.folders = &folders;
  if (args.stdin_given) {
    int status = format_standard_input(args, &folders, stop);
    folders_end(&folders);
    return end_early(status, &stop);
  }
  std::vector<WalkItem> items;
  std::vector<std::string> paths = args.paths;
  if (args.git) {
    std::vector<ChangedLines> changes;
    std::string why;
    int here = folder_open(&folders, 1, &why);
    bool found = here >= 0 && git_changes(here, args.git_rev, &changes, &settings.git_down, &why);
    if (here >= 0) folder_release(&folders, 1);
    if (!found) {
      folders_end(&folders);
      fprintf(stderr, "plim-tree: --git: %s\n", why.c_str());
      return end_early(2, &stop);
    }
    for (ChangedLines& c : changes) {
      paths.push_back(c.path);
      settings.lines.push_back(std::move(c.ranges));
    }
  } else if (!args.lines.empty()) {
    settings.lines.push_back(args.lines);
  }
  if (!walk(&folders, paths, stop, &items, &error)) {
    folders_end(&folders);
    return end_early(usage_error(error), &stop);
  }
  if (!settings.lines.empty() && !lines_of_items(paths, args.git, &items, &error)) {
    folders_end(&folders);
    return end_early(usage_error(error), &stop);
  }
  // Every .plim is read, and must be usable, before any file is formatted.
  bool options_ok = !stop && options_for_items(&folders, args, &items, &settings.options, stop, &error);
  for (size_t i = 1; options_ok && i < settings.options.size(); i++)
    if (plim::check_options(settings.options[i], &field) != plim::Status::ok) {
      error = std::string("an option of a .plim is out of range: ") + field;
      options_ok = false;
    }
  for (size_t i = 0; options_ok && !stop && i < items.size(); i++)
    if (items[i].lines >= 0 && !settings.options[static_cast<size_t>(items[i].options)].modern) {
      error = item_shown(&folders, items[i]) + ": " + (args.git ? "--git" : "--lines") +
              " formats lines only under -m, and its .plim gives --classic";
      options_ok = false;
    }
  if (stop || !options_ok) {
    folders_end(&folders);
    if (!stop) fprintf(stderr, "plim-tree: %s\n", error.c_str());
    return end_early(stop ? 130 : 2, &stop);
  }
  unsigned workers = args.jobs ? args.jobs : std::thread::hardware_concurrency();
  if (workers == 0) workers = 1;
  workers = workers_for_descriptors(workers, folders.budget);
  if (workers > items.size()) workers = items.empty() ? 1 : static_cast<unsigned>(items.size());
  pool.results.resize(items.size());
  pool.ready.assign(items.size(), 0);
  pool.running = workers;
  temp_files_init(workers);
  std::vector<std::thread> threads;
  for (unsigned w = 0; w < workers; w++)
    threads.emplace_back(work, &pool, &items, &settings, static_cast<size_t>(w));

  Progress progress = progress_start();
  Counts counts;
  {
    std::unique_lock<std::mutex> hold(pool.lock);
    size_t printed = 0;
    while (printed < items.size()) {
      if (pool.ready[printed]) {
        FileResult r = std::move(pool.results[printed]);
        hold.unlock();
        print_result(r, &counts, &progress);
        if (stdout_failed) stop = true;
        printed++;
        hold.lock();
        pool.printed = printed;
        pool.waiting -= r.report.size() + r.message.size();
        pool.room.notify_all();
        continue;
      }
      // Stopped: the files no worker took are not printed.
      if (pool.running == 0) break;
      pool.changed.wait_for(hold, std::chrono::milliseconds(100));
      size_t done = pool.done;
      uint64_t bytes = pool.bytes;
      hold.unlock();
      progress_draw(&progress, done, items.size(), bytes);
      hold.lock();
    }
  }
  for (std::thread& t : threads) t.join();
  end_interrupt_watch(&stop);
  folders_end(&folders);
  progress_clear(&progress);

  bool interrupted = stop && !stdout_failed;
  if (fflush(stdout) != 0 && !stdout_failed) {
    stdout_failed = true;
    stdout_errno = errno;
  }
  if (stdout_failed && stdout_errno != EPIPE)
    fprintf(stderr, "plim-tree: cannot write standard output: %s\n", strerror(stdout_errno));
  const char* change_word = settings.write ? "changed" : "would change";
  size_t file_items = 0;
  for (const WalkItem& item : items) file_items += item.is_folder ? 0 : 1;
  std::string folders_note = unreadable_folders(counts.unreadable);
  if (interrupted)
    fprintf(stderr, "plim-tree: interrupted after %zu of %s: %zu %s, %zu refused%s\n",
            counts.seen, files(file_items).c_str(), counts.changed, change_word, counts.refused,
            folders_note.c_str());
  else
    fprintf(stderr, "plim-tree: %s seen, %zu %s, %zu refused%s\n", files(counts.seen).c_str(),
            counts.changed, change_word, counts.refused, folders_note.c_str());
  if (interrupted) return 130;
  if (stdout_failed || counts.refused > 0 || counts.unreadable > 0) return 1;
  if ((args.check || args.diff) && counts.changed > 0) return 1;
  return 0;
}
