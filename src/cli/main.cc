// plim: reformats C++ source text from a file or standard input to
// standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "cli/arguments.h"
#include "cli/usage.h"
#include "plim/plim.h"

static int cannot_open(const char* name) {
  fprintf(stderr, "Cannot open - %s\n", name);
  return -1;
}

// Opens the named file for reading; a directory cannot be read as a file.
static int open_input(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return cannot_open(name);
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return cannot_open(name);
  }
  return fd;
}

// The messages of a run, in the order the failures matter to a reader:
// what the formatter found, then whether the input and output held up.
static int report_run(const char* name, plim::Status status, const plim::Report& r,
                      bool modern) {
  if (status == plim::Status::out_of_memory) {
    fputs("Out of memory\n", stderr);
    return 1;
  }
  if (r.input_error)
    fputs(modern ? plim::input_error_text(r).c_str() : plim::input_error_message, stderr);
  if (r.read_errno) fprintf(stderr, "Cannot read - %s: %s\n", name, strerror(r.read_errno));
  // A reader that went away ends the run quietly, as for any filter.
  if (r.write_errno && r.write_errno != EPIPE)
    fprintf(stderr, "Cannot write output: %s\n", strerror(r.write_errno));
  return status == plim::Status::ok ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc <= 1) {
    show_usage();
    return 1;
  }
  int status = 0;
  if (show_help_or_version(argc, argv, plim::version(), &status)) return status;
  const char* name = input_name(argc, argv);
  if (strcmp(name, NO_INPUT_NAME) == 0) {
    fputs("No file specified\n", stderr);
    return 1;
  }
  plim::Options options = plim::options_from_arguments(std::vector<std::string>(argv + 1, argv + argc));
  bool from_stdin = strcmp(name, STDIN_NAME) == 0;
  int fd = from_stdin ? STDIN_FILENO : open_input(name);
  if (fd < 0) return 1;
  plim::Report report;
  plim::Status run_status = plim::format_fd(fd, STDOUT_FILENO, options, &report);
  if (!from_stdin) close(fd);
  return report_run(name, run_status, report, options.modern);
}
