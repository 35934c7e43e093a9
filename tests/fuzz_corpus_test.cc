// Replays the fuzz seed corpus and every failing input the fuzzer has found
// through the same checks the fuzz target makes; and, with clang's lexer as
// the judge, which the fuzz target cannot call, each in the -m option sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

#include "support/files.h"
#include "support/format.h"
#include "support/format_check.h"
#include "support/same_program.h"

namespace fs = std::filesystem;

namespace {

// Every kept input: its name and its bytes, the two option bytes first.
std::vector<std::pair<std::string, std::string>> kept_inputs() {
  std::vector<std::pair<std::string, std::string>> inputs;
  for (const char* folder : {"corpus", "crashes"}) {
    fs::path dir = fs::path(PLIM_SOURCE_DIR) / "fuzz" / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      inputs.emplace_back(entry.path().string(), read_file(entry.path()));
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

TEST(FuzzCorpus, EveryKeptInputPassesTheChecks) {
  std::vector<std::pair<std::string, std::string>> inputs = kept_inputs();
  for (const auto& [name, data] : inputs)
    EXPECT_EQ(check_formatting(reinterpret_cast<const uint8_t*>(data.data()), data.size()), "") << name;
  EXPECT_GT(inputs.size(), 0u) << "the seed corpus is missing";
}

// The text of each kept input in the seven -m option sets, and in its own
// when that has -m: the same program by clang's lexer and the directives
// after splicing, and a fixed point; status 1 only where a block comment
// or a raw string is left open.
TEST(FuzzCorpus, ModernOutputIsTheSameProgramByClang) {
  if (!clang_lexer_available()) GTEST_SKIP() << "clang is not installed: it is the oracle here";
  std::vector<std::pair<std::string, std::string>> inputs = kept_inputs();
  ASSERT_GT(inputs.size(), 0u) << "the seed corpus is missing";
  std::vector<std::vector<std::string>> failures(inputs.size());
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  unsigned n = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  for (unsigned w = 0; w < n; w++)
    workers.emplace_back([&] {
      for (size_t i = next++; i < inputs.size(); i = next++) {
        const std::string& data = inputs[i].second;
        if (data.size() < 2) continue;
        std::string text = data.substr(2);
        std::vector<std::vector<std::string>> sets = {
            {"-m"}, {"-m", "-b"}, {"-m", "-b", "-l"}, {"-m", "-x"}, {"-m", "-c"}, {"-m", "-i2", "-t4"}, {"-m", "-i8"}};
        std::vector<std::string> own = fuzz_options(static_cast<uint8_t>(data[0]), static_cast<uint8_t>(data[1]));
        if (std::find(own.begin(), own.end(), "-m") != own.end()) sets.push_back(own);
        bool open = clang_finds_text_left_open(text);
        std::vector<Formatted> runs;
        std::vector<std::string> outputs;
        for (const auto& o : sets) {
          runs.push_back(format_text(text, o));
          outputs.push_back(runs.back().out);
        }
        std::vector<std::string> differences = program_differences(text, outputs);
        for (size_t k = 0; k < sets.size(); k++) {
          std::string options;
          for (const std::string& o : sets[k]) options += " " + o;
          std::string where = inputs[i].first + " [" + options.substr(1) + "]: ";
          if (runs[k].status != (open ? 1 : 0)) {
            failures[i].push_back(where + "status " + std::to_string(runs[k].status));
            continue;
          }
          if (runs[k].status != 0) continue;
          if (!differences[k].empty()) failures[i].push_back(where + differences[k]);
          if (format_text(outputs[k], sets[k]).out != outputs[k])
            failures[i].push_back(where + "formatting the output again changes it");
        }
      }
    });
  for (std::thread& t : workers) t.join();
  for (const std::vector<std::string>& f : failures)
    for (const std::string& line : f) ADD_FAILURE() << line;
}

}  // namespace
