// Real C++ that nobody here wrote, unprepared: every libstdc++ header of
// the machine and googletest's sources, in the -m option sets. Each formats
// to its end and comes out the same program, by clang's raw lexer and the
// directives after line splicing; and formatting the output again gives it
// back, with no line that ends in a blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plim/plim.h"
#include "support/files.h"
#include "support/same_program.h"
#include "support/source_text.h"
#include "support/sources.h"

namespace fs = std::filesystem;

namespace {

// The list is empty only if neither source set is found, so the tests still run on a machine that
// has just one of them.
std::vector<fs::path> real_sources() {
  std::vector<fs::path> files = library_headers();
  std::vector<fs::path> googletest = googletest_sources();
  files.insert(files.end(), googletest.begin(), googletest.end());
  return files;
}

// The order matters: the program test finds the set that failed by its index here.
const std::vector<std::vector<std::string>> kModernSets = {
    {"-m"}, {"-m", "-b"}, {"-m", "-b", "-l"}, {"-m", "-x"}, {"-m", "-c"}, {"-m", "-i2", "-t4"}, {"-m", "-i8"},
};

std::string joined(const std::vector<std::string>& options) {
  std::string s;
  for (const auto& o : options) s += (s.empty() ? "" : " ") + o;
  return s;
}

// Runs check on every file on all cores; returns the failures, a line each.
template <class Check>
std::vector<std::string> for_each_source(const std::vector<fs::path>& files, Check check) {
  // Workers draw file indexes from this one counter, so no file is taken twice and a large one
  // does not hold up the rest. check runs on several threads at once, so it must not write shared
  // state; it returns its failure as text, and the caller reports it after the threads are done.
  std::atomic<size_t> next{0};
  std::mutex lock;
  std::vector<std::string> failures;
  // hardware_concurrency may return 0 when the count is unknown.
  unsigned n = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < n; w++)
    workers.emplace_back([&] {
      for (size_t i = next++; i < files.size(); i = next++) {
        std::string failure = check(files[i]);
        if (failure.empty()) continue;
        // The lock covers just the append; check has already run outside it.
        std::lock_guard<std::mutex> hold(lock);
        failures.push_back(files[i].string() + ": " + failure);
      }
    });
  // The workers hold references to this function's locals, so they must be joined before failures
  // is read or anything goes out of scope.
  for (std::thread& t : workers) t.join();
  // Files finish in a different order on each run; sorting keeps the report stable.
  std::sort(failures.begin(), failures.end());
  return failures;
}

TEST(RealSources, ModernFormattingNeverChangesTheProgram) {
  if (!clang_lexer_available()) GTEST_SKIP() << "clang is not installed: it is the oracle here";
  std::vector<fs::path> files = real_sources();
  if (files.empty()) GTEST_SKIP() << "no libstdc++ headers or googletest sources on this machine";
  std::vector<std::string> failures = for_each_source(files, [](const fs::path& file) {
    std::string input = read_file(file);
    std::vector<std::string> outputs;
    std::string failed;
    for (const auto& options : kModernSets) {
      std::string out;
      if (plim::format(input, out, plim::options_from_arguments(options)) != plim::Status::ok)
        failed += "[" + joined(options) + ": not formatted] ";
      // Pushed even after a failure, so that outputs[k] stays the result of kModernSets[k].
      outputs.push_back(out);
    }
    // A failed run can leave partial text in its output, so nothing is compared unless every set
    // was formatted.
    if (!failed.empty()) return failed;
    std::vector<std::string> differences = program_differences(input, outputs);
    for (size_t k = 0; k < differences.size(); k++)
      if (!differences[k].empty()) return "[" + joined(kModernSets[k]) + "] " + differences[k];
    // The lambda's return type is deduced, so this must be a std::string like the other returns; a
    // bare "" would not compile.
    return std::string();
  });
  // At most 20 failures are printed, and the check below still counts them all.
  for (size_t i = 0; i < failures.size() && i < 20; i++) ADD_FAILURE() << failures[i];
  EXPECT_EQ(failures.size(), 0u) << "of " << files.size() << " files";
}

// This compares plim's output with itself, so unlike the test above it runs without clang.
TEST(RealSources, ModernFormattingIsAFixedPoint) {
  std::vector<fs::path> files = real_sources();
  if (files.empty()) GTEST_SKIP() << "no libstdc++ headers or googletest sources on this machine";
  std::vector<std::string> failures = for_each_source(files, [](const fs::path& file) {
    std::string input = read_file(file);
    for (const auto& options : kModernSets) {
      plim::Options o = plim::options_from_arguments(options);
      std::string first, second;
      if (plim::format(input, first, o) != plim::Status::ok) return "[" + joined(options) + ": not formatted]";
      // The second pass must use the same options, since another set may lay the text out
      // differently.
      if (plim::format(first, second, o) != plim::Status::ok || second != first) return "[" + joined(options) + "] formatting the output again changes it";
      // Zero means that no line ends in a blank; otherwise this is the line's number.
      if (int line = line_ending_in_blank(first))
        return "[" + joined(options) + "] line " + std::to_string(line) + " ends in a blank";
    }
    return std::string();
  });
  for (size_t i = 0; i < failures.size() && i < 20; i++) ADD_FAILURE() << failures[i];
  EXPECT_EQ(failures.size(), 0u) << "of " << files.size() << " files";
}

}  // namespace
