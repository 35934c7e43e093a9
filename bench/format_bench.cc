// In-process throughput of the formatter on prepared libstdc++ headers, per
// option set. The end-to-end numbers against a copy filter come from
// bench/run; this one isolates the formatting from the process and the pipes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plim/plim.h"
#include "support/source_text.h"

namespace fs = std::filesystem;

static const std::string& corpus() {
  static std::string text = [] {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& dir : fs::directory_iterator("/usr/include/c++", ec))
      for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& p : files) {
      if (all.size() > (4u << 20)) break;
      std::ifstream f(p, std::ios::binary);
      std::stringstream ss;
      ss << f.rdbuf();
      all += split_long_tokens(join_digit_separators(text_mode(ss.str()))) + "\n";
    }
    return all;
  }();
  return text;
}

// Formats text in memory into one string kept across iterations, so that
// after the first the output needs no new storage and only the formatting
// is timed.
static bool format_once(const std::string& text, const plim::Options& options) {
  static std::string out;
  return plim::format(text, out, options) == plim::Status::ok;
}

static void format_with(benchmark::State& state, std::vector<std::string> options) {
  const std::string& text = corpus();
  if (text.empty()) {
    state.SkipWithError("no libstdc++ headers");
    return;
  }
  for (auto _ : state) {
    if (!format_once(text, plim::options_from_arguments(options)))
      state.SkipWithError("the corpus did not format to its end");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(format_with, default_mode, std::vector<std::string>{});
BENCHMARK_CAPTURE(format_with, reformat, std::vector<std::string>{"-b"});
BENCHMARK_CAPTURE(format_with, strip, std::vector<std::string>{"-x"});

BENCHMARK_MAIN();
