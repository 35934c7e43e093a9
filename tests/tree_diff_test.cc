// The line diff behind plim-tree --diff: its hunks are the ones diff -u
// prints, on small cases, on every libstdc++ header and googletest source
// against its formatted text, on unrelated pairs, and on large texts with
// little in common, where the search is cut short; applied, they give the
// new text. And the first changed line that plain --check names.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "plim/plim.h"
#include "support/sources.h"
#include "tree/report.h"

namespace {

std::string read_all(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class DiffProgram {
 public:
  DiffProgram() {
    std::string pattern = "/tmp/plim_diff_test_XXXXXX";
    if (mkdtemp(&pattern[0])) dir_ = pattern;
  }
  ~DiffProgram() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // What diff -u prints for the two texts, less its two header lines.
  std::string hunks(const std::string& before, const std::string& after) {
    std::ofstream(dir_ + "/a", std::ios::binary) << before;
    std::ofstream(dir_ + "/b", std::ios::binary) << after;
    std::string command = "diff -u " + dir_ + "/a " + dir_ + "/b";
    FILE* p = popen(command.c_str(), "r");
    EXPECT_NE(p, nullptr);
    if (!p) return "";
    std::string out;
    char buffer[1 << 16];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == (before == after ? 0 : 1))
        << "diff failed: " << status;
    for (int header = 0; header < 2 && !out.empty(); header++) out.erase(0, out.find('\n') + 1);
    return out;
  }

 private:
  std::string dir_;
};

// The text that hunks make of before, each context and deleted line
// checked against it; "" with a failure when they do not fit.
std::string apply_hunks(const std::string& before, const std::string& hunks) {
  std::vector<std::string> old_lines;
  for (size_t at = 0; at < before.size();) {
    size_t end = std::min(before.find('\n', at), before.size() - 1) + 1;
    old_lines.push_back(before.substr(at, end - at));
    at = end;
  }
  struct Line {
    char mark;
    std::string text;
  };
  std::string out;
  size_t used = 0;  // old lines taken so far
  std::istringstream in(hunks);
  std::string line;
  std::vector<Line> body;
  long old_start = 0, old_count = 0;
  auto flush = [&]() -> bool {
    if (body.empty() && old_count == 0 && old_start == 0) return true;
    size_t start = old_count == 0 ? static_cast<size_t>(old_start)
                                  : static_cast<size_t>(old_start - 1);
    if (start < used || start > old_lines.size()) return false;
    for (; used < start; used++) out += old_lines[used];
    for (const Line& l : body) {
      if (l.mark == '+') {
        out += l.text;
        continue;
      }
      if (used == old_lines.size() || old_lines[used] != l.text) return false;
      if (l.mark == ' ') out += l.text;
      used++;
    }
    body.clear();
    return true;
  };
  while (std::getline(in, line)) {
    if (line.rfind("@@ -", 0) == 0) {
      if (!flush()) return ADD_FAILURE() << "a hunk does not fit", "";
      old_start = std::strtol(line.c_str() + 4, nullptr, 10);
      size_t comma = line.find(',');
      size_t plus = line.find(" +");
      old_count = comma < plus ? std::strtol(line.c_str() + comma + 1, nullptr, 10) : 1;
    } else if (line == "\\ No newline at end of file") {
      if (body.empty()) return ADD_FAILURE() << "a lone no-newline line", "";
      body.back().text.pop_back();
    } else if (!line.empty() && (line[0] == ' ' || line[0] == '-' || line[0] == '+')) {
      body.push_back({line[0], line.substr(1) + "\n"});
    } else {
      return ADD_FAILURE() << "not a hunk line: " << line, "";
    }
  }
  if (!flush()) return ADD_FAILURE() << "the last hunk does not fit", "";
  for (; used < old_lines.size(); used++) out += old_lines[used];
  return out;
}

std::string numbered(int from, int to) {
  std::string s;
  for (int i = from; i <= to; i++) s += std::to_string(i) + "\n";
  return s;
}

TEST(UnifiedDiff, SmallCases) {
  const std::string sixteen = numbered(1, 16);
  std::string apart6 = sixteen, apart7 = sixteen;
  apart6.replace(apart6.find("\n3\n") + 1, 1, "X");
  apart6.replace(apart6.find("\n10\n") + 1, 2, "Y");
  apart7.replace(apart7.find("\n3\n") + 1, 1, "X");
  apart7.replace(apart7.find("\n11\n") + 1, 2, "Y");
  struct Case {
    const char* what;
    std::string before, after, hunks;
  } cases[] = {
      {"equal texts", "a\nb\n", "a\nb\n", ""},
      {"one line changed", "a\nb\nc\n", "a\nB\nc\n", "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n"},
      {"into an empty text", "", "x\n", "@@ -0,0 +1 @@\n+x\n"},
      {"to an empty text", "x\ny\n", "", "@@ -1,2 +0,0 @@\n-x\n-y\n"},
      {"a last line end added", "a\nb", "a\nb\n",
       "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
      {"a last line without its end, changed", "a\nb", "a\nc",
       "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n\\ No newline at end of file\n"},
      {"an inserted line goes after the lines equal to it", "a\nb\nb\nc\n", "a\nb\nb\nb\nc\n",
       "@@ -1,4 +1,5 @@\n a\n b\n b\n+b\n c\n"},
      {"changes 6 lines apart share a hunk", sixteen, apart6,
       "@@ -1,13 +1,13 @@\n 1\n 2\n-3\n+X\n 4\n 5\n 6\n 7\n 8\n 9\n-10\n+Y\n 11\n 12\n 13\n"},
      {"changes 7 lines apart do not", sixteen, apart7,
       "@@ -1,6 +1,6 @@\n 1\n 2\n-3\n+X\n 4\n 5\n 6\n"
       "@@ -8,7 +8,7 @@\n 8\n 9\n 10\n-11\n+Y\n 12\n 13\n 14\n"},
      {"CR LF lines", "a\r\nb\r\n", "a\r\nc\r\n", "@@ -1,2 +1,2 @@\n a\r\n-b\r\n+c\r\n"},
  };
  DiffProgram diff;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string got = unified_hunks(c.before, c.after);
    EXPECT_EQ(got, c.hunks);
    EXPECT_EQ(got, diff.hunks(c.before, c.after));
    EXPECT_EQ(apply_hunks(c.before, got), c.after);
  }
}

// Every real source against its formatted text in a few option sets,
// and against its neighbour in the list, which shares little with it.
TEST(UnifiedDiff, MatchesDiffOnRealSources) {
  std::vector<std::filesystem::path> files = library_headers();
  std::vector<std::filesystem::path> more = googletest_sources();
  files.insert(files.end(), more.begin(), more.end());
  if (files.empty()) GTEST_SKIP() << "no libstdc++ headers or googletest sources here";
  const std::vector<std::vector<std::string>> option_sets = {{"-m"}, {"-m", "-b", "-i2"}, {"-m", "-x"}};
  DiffProgram diff;
  size_t compared = 0;
  std::string previous;
  for (const std::filesystem::path& file : files) {
    std::string text = read_all(file);
    std::vector<std::string> afters;
    for (const std::vector<std::string>& args : option_sets) {
      std::string out;
      if (plim::format(text, out, plim::options_from_arguments(args)) == plim::Status::ok)
        afters.push_back(out);
    }
    afters.push_back(previous);
    previous = text;
    for (const std::string& after : afters) {
      std::string got = unified_hunks(text, after);
      ASSERT_EQ(got, diff.hunks(text, after)) << file;
      ASSERT_EQ(apply_hunks(text, got), after) << file;
      compared++;
    }
  }
  EXPECT_GT(compared, files.size() * 3);
}

// Lines drawn from a few hundred, in two independent orders: most of
// the edit cost is past the bound, and the search stops at it as diff's
// does.
TEST(UnifiedDiff, LargeTextsWithLittleInCommon) {
  std::mt19937 random(21);
  for (int lines : {2000, 40000}) {
    SCOPED_TRACE(lines);
    std::string a, b;
    for (int i = 0; i < lines; i++) {
      a += "line " + std::to_string(random() % 300) + "\n";
      b += "line " + std::to_string(random() % 300) + "\n";
    }
    std::string got = unified_hunks(a, b);
    DiffProgram diff;
    EXPECT_EQ(got, diff.hunks(a, b));
    EXPECT_EQ(apply_hunks(a, got), b);
  }
}

TEST(FirstChangedLine, IsTheFirstLineThatDiffers) {
  struct Case {
    std::string before, after;
    size_t line;
  } cases[] = {
      {"a\nb\n", "a\nb\n", 0},  {"a\nb\n", "A\nb\n", 1},       {"a\nb\nc\n", "a\nb\nC\n", 3},
      {"a\nbc\n", "a\nbd\n", 2}, {"a\nb", "a\nb\n", 2},          {"a\nb\n", "a\nb\nc\n", 2},
      {"a\nb\n", "a\n", 2},      {"", "x\n", 1},                  {"x\n", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " -> " + testing::PrintToString(c.after));
    EXPECT_EQ(first_changed_line(c.before, c.after), c.line);
  }
}

TEST(ChangeReport, EachKindForOneFile) {
  const std::string before = "a\nb\n", after = "a\nB\n";
  EXPECT_EQ(change_report(ReportKind::name, "src/x.cc", before, after), "src/x.cc\n");
  EXPECT_EQ(change_report(ReportKind::line, "src/x.cc", before, after),
            "src/x.cc:2: would change\n");
  EXPECT_EQ(change_report(ReportKind::diff, "src/x.cc", before, after),
            "--- a/src/x.cc\n+++ b/src/x.cc\n@@ -1,2 +1,2 @@\n a\n-b\n+B\n");
}

// The names and lines keep the path as shown; a diff's names drop the
// leading ./ of a walk from ., as patch -p1 reads them.
TEST(ChangeReport, DiffNamesAPathFromDotWithoutIt) {
  const std::string before = "a\n", after = "A\n";
  const std::string hunks = "@@ -1 +1 @@\n-a\n+A\n";
  struct Case {
    const char* shown;
    const char* named;
  } cases[] = {
      {"./x.cc", "x.cc"},         {"./src/x.cc", "src/x.cc"}, {".//src/x.cc", "src/x.cc"},
      {"././src/x.cc", "src/x.cc"}, {"src/./x.cc", "src/./x.cc"}, {"../x.cc", "../x.cc"},
      {".x.cc", ".x.cc"},         {"./.x.cc", ".x.cc"},       {"/abs/x.cc", "/abs/x.cc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(change_report(ReportKind::diff, c.shown, before, after),
              std::string("--- a/") + c.named + "\n+++ b/" + c.named + "\n" + hunks);
    EXPECT_EQ(change_report(ReportKind::line, c.shown, before, after), std::string(c.shown) + ":1: would change\n");
  }
}

// --git's diff names a file from the work tree's top, whatever folder
// below it the run is in.
TEST(ChangeReport, GitDiffNamesFromTheTop) {
  const std::string hunks = "@@ -1 +1 @@\n-a\n+A\n";
  struct Case {
    const char* down;
    const char* shown;
    const char* named;
  } cases[] = {
      {"lib/", "../src/a.cc", "src/a.cc"}, {"lib/", "a.cc", "lib/a.cc"},
      {"a/b/", "../../x.cc", "x.cc"},      {"a/b/", "../c/x.cc", "a/c/x.cc"},
      {"", "src/a.cc", "src/a.cc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.down) + " " + c.shown);
    EXPECT_EQ(change_report(ReportKind::diff, c.shown, "a\n", "A\n", c.down),
              std::string("--- a/") + c.named + "\n+++ b/" + c.named + "\n" + hunks);
    EXPECT_EQ(change_report(ReportKind::line, c.shown, "a\n", "A\n", c.down), std::string(c.shown) + ":1: would change\n");
  }
}

}  // namespace
