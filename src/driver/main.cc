// plim: reformats C++ source text from a file or standard input to
// standard output.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/options.h"
#include "driver/run.h"
#include "layout/format_state.h"

static FormatState state;
static InStream input;
static OutStream output;
static OutStream errors;

static void cannot_open(const char* name) {
  fputs("Cannot open - ", stderr);
  fputs(name, stderr);
  fputs("\n", stderr);
  exit(1);
}

// Opens the named file for reading; a directory cannot be read as a file.
static int open_input(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannot_open(name);
  struct stat info;
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    cannot_open(name);
  }
  return fd;
}

// A run whose input could not be read to its end, or whose output could
// not be written, has failed whatever the formatter found.
static int check_streams(const char* name, int status) {
  out_flush(&errors);
  if (input.failed) {
    fprintf(stderr, "Cannot read - %s: %s\n", name, strerror(input.error_number));
    status = 1;
  }
  if (output.failed) {
    // A reader that went away ends the run quietly, as for any filter.
    if (output.error_number != EPIPE)
      fprintf(stderr, "Cannot write output: %s\n", strerror(output.error_number));
    status = 1;
  }
  return status;
}

int main(int argc, char** argv) {
  FormatState* s = &state;
  set_option_defaults(s);
  if (argc <= 1) {
    show_usage();
    exit(1);
  }
  const char* name = read_arguments(s, argc, argv);
  if (strcmp(name, NO_INPUT_NAME) == 0) {
    fputs("No file specified\n", stderr);
    exit(1);
  }
  bool from_stdin = strcmp(name, STDIN_NAME) == 0;
  int fd = from_stdin ? STDIN_FILENO : open_input(name);
  in_open_fd(&input, fd);
  out_open_fd(&output, STDOUT_FILENO);
  out_open_fd(&errors, STDERR_FILENO);
  s->input = &input;
  s->output = &output;
  s->errors = &errors;
  int status = run_formatter(s);
  out_flush(&output);
  if (!from_stdin) close(fd);
  exit(check_streams(name, status));
}
