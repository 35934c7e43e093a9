// Runs commands with a file on standard input and their output thrown away,
// in rounds: every round runs each command once, so that a machine whose
// speed drifts slows all of them alike. Prints a line per command, in order:
// the best wall time, the largest peak resident memory and the last status.
// usage: measure ROUNDS INPUT_FILE COMMAND [ARGS...] [-- COMMAND [ARGS...]]...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

struct Command {
  std::vector<char*> argv;  // terminated by a null pointer
  double best = 1e30;
  long peak_kb = 0;
  int status = 0;
};

static void run_once(Command* c, const char* input) {
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(input, O_RDONLY);
    int out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    execv(c->argv[0], c->argv.data());
    _exit(127);
  }
  int wstatus = 0;
  struct rusage usage;
  if (pid < 0 || wait4(pid, &wstatus, 0, &usage) < 0) {
    perror("measure");
    exit(2);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (seconds < c->best) c->best = seconds;
  if (usage.ru_maxrss > c->peak_kb) c->peak_kb = usage.ru_maxrss;
  c->status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: measure ROUNDS INPUT_FILE COMMAND [ARGS...] [-- COMMAND [ARGS...]]...\n");
    return 2;
  }
  int rounds = atoi(argv[1]);
  std::vector<Command> commands(1);
  for (int i = 3; i < argc; i++) {
    if (strcmp(argv[i], "--") == 0) {
      commands.emplace_back();
      continue;
    }
    commands.back().argv.push_back(argv[i]);
  }
  for (Command& c : commands) {
    if (c.argv.empty()) {
      fprintf(stderr, "measure: an empty command\n");
      return 2;
    }
    c.argv.push_back(nullptr);
  }
  for (int r = 0; r < rounds; r++)
    for (Command& c : commands) run_once(&c, argv[2]);
  for (const Command& c : commands) printf("%.4f %ld %d\n", c.best, c.peak_kb, c.status);
  return 0;
}
