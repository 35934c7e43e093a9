// Throughput of the in-memory API on 1, 2, 4 and 8 threads at once: each
// thread formats the whole corpus, in rounds, into a string of its own that
// it keeps, so that after the first round no output storage is made and
// only the formatting is timed.
// Prints a line per thread count: threads, total MB/s, and MB/s per
// thread. usage: threads CORPUS_FILE [ROUNDS] [OPTION...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plim/plim.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: threads CORPUS_FILE [ROUNDS] [OPTION...]\n");
    return 2;
  }
  std::ifstream f(argv[1], std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string text = ss.str();
  int rounds = argc > 2 ? atoi(argv[2]) : 3;
  std::vector<std::string> args(argv + (argc > 3 ? 3 : argc), argv + argc);
  const plim::Options options = plim::options_from_arguments(args);
  printf("%-8s %10s %12s\n", "threads", "MB/s", "MB/s/thread");
  std::vector<std::string> outs(8);
  for (std::string& out : outs)
    if (plim::format(text, out, options) != plim::Status::ok) {
      fprintf(stderr, "threads: the corpus did not format to its end\n");
      return 1;
    }
  for (int n : {1, 2, 4, 8}) {
    double best = 1e30;
    bool failed = false;
    for (int r = 0; r < rounds; r++) {
      std::vector<std::thread> workers;
      std::vector<int> ok(static_cast<size_t>(n), 0);
      auto start = std::chrono::steady_clock::now();
      for (int t = 0; t < n; t++)
        workers.emplace_back([&, t] {
          std::string& out = outs[static_cast<size_t>(t)];
          ok[static_cast<size_t>(t)] = plim::format(text, out, options) == plim::Status::ok;
        });
      for (std::thread& w : workers) w.join();
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (s < best) best = s;
      for (int v : ok) failed |= !v;
    }
    if (failed) {
      fprintf(stderr, "threads: the corpus did not format to its end\n");
      return 1;
    }
    double total = static_cast<double>(text.size()) * n / 1e6 / best;
    printf("%-8d %10.1f %12.1f\n", n, total, total / n);
  }
  return 0;
}
