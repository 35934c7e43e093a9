// In-process throughput of the formatter on prepared libstdc++ headers, per
// option set. The end-to-end numbers against a copy filter come from
// bench/run; this one isolates the formatting from the process and the pipes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/files.h"
#include "support/source_text.h"
#include "support/sources.h"

namespace fs = std::filesystem;

// The newest libstdc++ headers, prepared so that each formats to its end
// in every mode, up to some 4 MiB.
static const std::string& corpus() {
  static std::string text = [] {
    std::string all;
    for (const fs::path& p : library_headers()) {
      if (all.size() > (4u << 20)) break;
      all += prepared_for_default_mode(read_file(p)) + "\n";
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

static void format_with(benchmark::State& state, std::vector<std::string> args) {
  const std::string& text = corpus();
  if (text.empty()) {
    state.SkipWithError("no libstdc++ headers");
    return;
  }
  const plim::Options options = plim::options_from_arguments(args);
  for (auto _ : state) {
    if (!format_once(text, options)) state.SkipWithError("the corpus did not format to its end");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(format_with, default_mode, std::vector<std::string>{});
BENCHMARK_CAPTURE(format_with, reformat, std::vector<std::string>{"-b"});
BENCHMARK_CAPTURE(format_with, strip, std::vector<std::string>{"-x"});
BENCHMARK_CAPTURE(format_with, modern, std::vector<std::string>{"-m"});
BENCHMARK_CAPTURE(format_with, modern_reformat, std::vector<std::string>{"-m", "-b"});
BENCHMARK_CAPTURE(format_with, modern_strip, std::vector<std::string>{"-m", "-x"});

BENCHMARK_MAIN();
