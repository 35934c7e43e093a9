// Whole source files through every option set: each file under tests/files
// is formatted in memory and the result is compared, byte for byte, with the
// stored NAME.OPTIONS.out next to it.
//
// The expected outputs were made by the program and then reviewed by reading
// them, line by line, against the layout rules (indentation and continuation
// lines, label outdent, blanks between tokens, -b line breaks, comment
// alignment, -x stripping, tab indentation). A change to the formatter that
// alters them must be reviewed the same way before the files are
// regenerated: a regenerated file is only as good as that reading.
//
// To regenerate, run this test with PLIM_UPDATE_EXPECTED set in the
// environment; it then writes each output to its .out file instead of
// comparing, and reports every test as skipped with the file it wrote.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "support/format.h"

namespace {

struct OptionSet {
  const char* name;  // the part of the .out file name between the dots
  std::vector<std::string> args;
};

void PrintTo(const OptionSet& options, std::ostream* os) { *os << options.name; }

const char* const kFiles[] = {
    "shapes.cpp",  // class family: access labels, inline members, a bit field
    "lexer.cpp",   // tab indentation, switch labels, directives in a function
    "report.cpp",  // long statements and literals, comment columns, form feed
    "ring.hpp",    // templates, '::', references, a column-1 comment in a block
    "messy.cpp",   // cramped spacing and wrong indentation on purpose
};

const OptionSet kOptionSets[] = {
    {"default", {}},
    {"b", {"-b"}},
    {"b_l", {"-b", "-l"}},
    {"x", {"-x"}},
    {"b_x", {"-b", "-x"}},
    {"c", {"-c"}},
    {"t4", {"-t4"}},
    {"i2", {"-i2"}},
    {"i8", {"-i8"}},
};

std::string files_dir() { return std::string(PLIM_SOURCE_DIR) + "/tests/files/"; }

bool read_file(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *text = buffer.str();
  return true;
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

// Shows control characters, so that blanks against tabs, a form feed or a
// missing line end can be seen in a failure message.
std::string visible(const std::string& line) {
  std::string out = "\"";
  for (unsigned char c : line) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\f': out += "\\f"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c < 32 || c == 127) {
          char code[8];
          std::snprintf(code, sizeof code, "\\x%02x", c);
          out += code;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// Empty when the texts are equal; otherwise the first line that differs.
std::string first_difference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return "";
  std::vector<std::string> want = split_lines(expected);
  std::vector<std::string> got = split_lines(actual);
  std::size_t n = 0;
  while (n < want.size() && n < got.size() && want[n] == got[n]) n++;
  std::ostringstream message;
  message << "first difference at line " << n + 1 << "\n";
  message << "  expected: " << (n < want.size() ? visible(want[n]) : "(end of output)") << "\n";
  message << "  actual:   " << (n < got.size() ? visible(got[n]) : "(end of output)");
  return message.str();
}

using FileCase = std::tuple<const char*, OptionSet>;

class FileLayout : public ::testing::TestWithParam<FileCase> {};

TEST_P(FileLayout, MatchesExpectedOutput) {
  const std::string name = std::get<0>(GetParam());
  const OptionSet& options = std::get<1>(GetParam());
  const std::string input_path = files_dir() + name;
  const std::string expected_path = input_path + "." + options.name + ".out";

  std::string input;
  ASSERT_TRUE(read_file(input_path, &input)) << "cannot read " << input_path;

  Formatted result = format_text(input, options.args);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");

  if (std::getenv("PLIM_UPDATE_EXPECTED") != nullptr) {
    ASSERT_EQ(result.status, 0) << "not writing " << expected_path;
    ASSERT_TRUE(write_file(expected_path, result.out)) << "cannot write " << expected_path;
    GTEST_SKIP() << "PLIM_UPDATE_EXPECTED is set: wrote " << expected_path
                 << " instead of comparing; review it against the layout rules";
  }

  std::string expected;
  ASSERT_TRUE(read_file(expected_path, &expected))
      << "cannot read " << expected_path
      << " (set PLIM_UPDATE_EXPECTED to write it, then review it)";
  std::string difference = first_difference(expected, result.out);
  if (!difference.empty()) ADD_FAILURE() << expected_path << ": " << difference;
}

std::string case_name(const ::testing::TestParamInfo<FileCase>& info) {
  std::string name = std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(SourceFiles, FileLayout,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::ValuesIn(kOptionSets)),
                         case_name);

}  // namespace
