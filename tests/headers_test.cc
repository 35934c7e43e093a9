// Every libstdc++ header that comes with the compiler, in every option set:
// the output keeps the input's non-whitespace characters, in order (all
// comments removed under -x). The headers are first prepared by splitting
// comments and literals too long for a token and joining digit separators,
// so that each formats to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/format.h"
#include "support/source_text.h"

namespace fs = std::filesystem;

namespace {

// The newest /usr/include/c++/N of the machine.
fs::path library_headers() {
  fs::path best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/include/c++", ec)) {
    if (!entry.is_directory() || !fs::exists(entry.path() / "vector")) continue;
    if (best.empty() || entry.path().filename().string() > best.filename().string())
      best = entry.path();
  }
  return best;
}

std::vector<fs::path> header_files() {
  std::vector<fs::path> files;
  fs::path root = library_headers();
  if (root.empty()) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

const std::vector<std::vector<std::string>> kOptionSets = {
    {},     {"-b"},  {"-b", "-l"}, {"-x"},  {"-b", "-x"}, {"-c"},
    {"-t"}, {"-t4"}, {"-i0"},      {"-i2"}, {"-i8"},      {"-i20"},
};

std::string joined(const std::vector<std::string>& options) {
  std::string s;
  for (const auto& o : options) s += o + " ";
  return s;
}

TEST(LibraryHeaders, KeepEveryCharacterInEveryMode) {
  std::vector<fs::path> files = header_files();
  if (files.empty()) GTEST_SKIP() << "no libstdc++ headers on this machine";
  size_t failures = 0;
  for (const fs::path& file : files) {
    std::string prepared = split_long_tokens(join_digit_separators(text_mode(slurp(file))));
    std::string with_comments = visible_chars(prepared, false);
    std::string without_comments = visible_chars(prepared, true);
    std::string failed_sets;
    for (const auto& options : kOptionSets) {
      Formatted r = format_text(prepared, options);
      bool strip = std::find(options.begin(), options.end(), "-x") != options.end();
      const std::string& expected = strip ? without_comments : with_comments;
      if (r.status != 0)
        failed_sets += "[" + joined(options) + "status 1] ";
      else if (visible_chars(r.out, false) != expected)
        failed_sets += "[" + joined(options) + "characters differ] ";
    }
    if (!failed_sets.empty() && failures++ < 20) ADD_FAILURE() << file << ": " << failed_sets;
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace
