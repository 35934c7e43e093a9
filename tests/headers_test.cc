// Every libstdc++ header that comes with the compiler, in every option set:
// the output keeps the input's non-whitespace characters, in order (all
// comments removed under -x). The headers are first prepared by splitting
// comments and literals too long for a token and joining digit separators,
// so that each formats to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/files.h"
#include "support/format.h"
#include "support/source_text.h"
#include "support/sources.h"

namespace fs = std::filesystem;

namespace {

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
  std::vector<fs::path> files = library_headers();
  if (files.empty()) GTEST_SKIP() << "no libstdc++ headers on this machine";
  size_t failures = 0;
  for (const fs::path& file : files) {
    std::string prepared = prepared_for_default_mode(read_file(file));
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
