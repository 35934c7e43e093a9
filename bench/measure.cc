// Runs a command with a file on standard input and its output thrown away,
// several times, and prints the best wall time and the peak resident memory.
// usage: measure RUNS INPUT_FILE COMMAND [ARGS...]
// Prints: seconds peak_rss_kb exit_status
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: measure RUNS INPUT_FILE COMMAND [ARGS...]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  double best = 1e30;
  long peak_kb = 0;
  int status = 0;
  for (int i = 0; i < runs; i++) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      int in = open(argv[2], O_RDONLY);
      int out = open("/dev/null", O_WRONLY);
      if (in < 0 || out < 0) _exit(127);
      dup2(in, 0);
      dup2(out, 1);
      execv(argv[3], argv + 3);
      _exit(127);
    }
    int wstatus;
    struct rusage usage;
    wait4(pid, &wstatus, 0, &usage);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (seconds < best) best = seconds;
    if (usage.ru_maxrss > peak_kb) peak_kb = usage.ru_maxrss;
    status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  }
  printf("%.4f %ld %d\n", best, peak_kb, status);
  return 0;
}
