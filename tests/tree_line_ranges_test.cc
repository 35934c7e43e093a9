// What formatting only the lines of a change needs from plim-tree's side:
// line ranges as --lines names them, the lines that git diff -U0 reports,
// and git run without a shell.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tree/line_ranges.h"
#include "tree/run_program.h"

// Beside LineRange, for the comparisons and messages of gtest.
static bool operator==(const LineRange& a, const LineRange& b) {
  return a.first == b.first && a.last == b.last;
}

static std::ostream& operator<<(std::ostream& o, const LineRange& r) {
  return o << r.first << ":" << r.last;
}

namespace {

TEST(LineRanges, ParsesFirstColonLast) {
  for (auto [text, first, last] : {std::make_tuple("1:1", 1L, 1L), std::make_tuple("10:20", 10L, 20L),
                                   std::make_tuple("007:8", 7L, 8L)}) {
    LineRange r{0, 0};
    std::string error;
    EXPECT_TRUE(parse_line_range(text, &r, &error)) << text << ": " << error;
    EXPECT_EQ(r, (LineRange{first, last})) << text;
  }
  // Both numbers must be there, from 1 and in order, with nothing else around them. A blank or a
  // plus sign in front, which strtol would skip, is refused, and so are ten-digit numbers, even in
  // order.
  for (const char* bad : {"0:3", "5:4", "5", "a:b", "1:2:3", " 1:2", "+1:2", "1:", ":2", "",
                          "1234567890:1234567891", "1:2 "}) {
    LineRange r{0, 0};
    std::string error;
    EXPECT_FALSE(parse_line_range(bad, &r, &error)) << bad;
    // The message quotes the text as it was given and is the same whatever is wrong with it.
    EXPECT_EQ(error, std::string("'") + bad + "': lines are given as FIRST:LAST, from 1, as in 10:20");
  }
}

TEST(LineRanges, MergesOverlappingAndTouchingRanges) {
  std::vector<LineRange> merged =
      merged_ranges({{20, 30}, {1, 2}, {3, 5}, {25, 40}, {8, 7}, {50, 50}, {10, 12}});
  EXPECT_EQ(merged, (std::vector<LineRange>{{1, 5}, {10, 12}, {20, 40}, {50, 50}}));
  EXPECT_TRUE(merged_ranges({{4, 3}}).empty());
}

TEST(ZeroContextDiff, ReadsTheNewLinesOfEachFile) {
  const std::string diff =
      "diff --git a/src/a.cc b/src/a.cc\n"
      "index 1111111..2222222 100644\n"
      "--- a/src/a.cc\n"
      "+++ b/src/a.cc\n"
      "@@ -2 +2 @@ int main() {\n"
      "-  old();\n"
      "+  new();\n"
      "@@ -5,0 +6,2 @@\n"
      "++ x\n"  // an added line "+ x"
      "+++ y\n"  // an added line "++ y", not a file's name
      "@@ -9,2 +10,0 @@\n"
      "-gone\n"
      "-gone too\n"
      "@@ -20 +20 @@\n"
      "-last\n"
      "\\ No newline at end of file\n"
      "+last\n"
      "diff --git a/old.h b/old.h\n"
      "deleted file mode 100644\n"
      "--- a/old.h\n"
      "+++ /dev/null\n"
      "@@ -1,3 +0,0 @@\n"
      "-a\n"
      "-b\n"
      "-c\n"
      "diff --git a/new.h b/new.h\n"
      "new file mode 100644\n"
      "--- /dev/null\n"
      "+++ b/new.h\n"
      "@@ -0,0 +1,3 @@\n"
      "+a\n"
      "+b\n"
      "+c\n"
      "diff --git \"a/caf\\303\\251 \\\"x\\\".cc\" \"b/caf\\303\\251 \\\"x\\\".cc\"\n"
      "--- \"a/caf\\303\\251 \\\"x\\\".cc\"\n"
      "+++ \"b/caf\\303\\251 \\\"x\\\".cc\"\n"
      "@@ -1 +1 @@\n"
      "-a\n"
      "+b\n"
      "diff --git a/link.h b/link.h\n"  // a symbolic link's target changed
      "index 1111111..2222222 120000\n"
      "--- a/link.h\n"
      "+++ b/link.h\n"
      "@@ -1 +1 @@\n"
      "-a.h\n"
      "\\ No newline at end of file\n"
      "+b.h\n"
      "\\ No newline at end of file\n"
      "diff --git a/sub b/sub\n"  // a submodule
      "new file mode 160000\n"
      "index 0000000..3333333\n"
      "--- /dev/null\n"
      "+++ b/sub\n"
      "@@ -0,0 +1 @@\n"
      "+Subproject commit 3333333\n"
      "diff --git a/was_link.cc b/was_link.cc\n"  // a link that became a file
      "old mode 120000\n"
      "new mode 100644\n"
      "index 4444444..5555555\n"
      "--- a/was_link.cc\n"
      "+++ b/was_link.cc\n"
      "@@ -1 +1,2 @@\n"
      "-x.cc\n"
      "+int a;\n"
      "+int b;\n"
      "diff --git a/logo.png b/logo.png\n"
      "Binary files a/logo.png and b/logo.png differ\n";
  std::vector<ChangedLines> files;
  std::string error;
  ASSERT_TRUE(parse_zero_context_diff(diff, &files, &error)) << error;
  // Four of the eight files in the diff have lines to format. The deleted one has /dev/null as its
  // new side, the link has mode 120000, the submodule has mode 160000, and the binary one has no
  // hunk.
  ASSERT_EQ(files.size(), 4u);
  EXPECT_EQ(files[0].path, "src/a.cc");
  // A hunk's new side +S,N covers S to S+N-1, and a missing N means 1: +6,2 gives 6:7 and +20
  // gives 20:20. A pure deletion, +10,0, gives the empty range 10:9. The added line "+++ y" falls
  // within the two lines its hunk announces, so it starts no file.
  EXPECT_EQ(files[0].ranges, (std::vector<LineRange>{{2, 2}, {6, 7}, {10, 9}, {20, 20}}));
  EXPECT_EQ(files[1].path, "new.h");
  EXPECT_EQ(files[1].ranges, (std::vector<LineRange>{{1, 3}}));
  // In a quoted name, \303\251 stands for two bytes in octal, c3 a9, and \" for a plain quote.
  EXPECT_EQ(files[2].path, "caf\xc3\xa9 \"x\".cc");
  EXPECT_EQ(files[2].ranges, (std::vector<LineRange>{{1, 1}}));
  // The new mode decides: the file was a link, but its new side is regular text.
  EXPECT_EQ(files[3].path, "was_link.cc");
  EXPECT_EQ(files[3].ranges, (std::vector<LineRange>{{1, 2}}));

  // In turn: a hunk start that is no number, a quoted name that is never closed, and a name
  // without the b/ prefix.
  for (const std::string& bad : {std::string("+++ b/a.cc\n@@ -1 +x @@\n"),
                                 std::string("+++ \"b/a.cc\n"), std::string("+++ c/a.cc\n")}) {
    EXPECT_FALSE(parse_zero_context_diff(bad, &files, &error)) << bad;
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
}

// The new side's name as git writes it in a "+++" line: a name that holds
// a blank ends in a tab, quoted or not.
TEST(ZeroContextDiff, NamesAsGitWritesThem) {
  const struct {
    const char* line;
    const char* path;
  } cases[] = {
      {"+++ b/a.cc", "a.cc"},
      {"+++ b/sp ace.cc\t", "sp ace.cc"},
      {"+++ \"b/\\303\\274 x.cc\"\t", "\xc3\xbc x.cc"},
      {"+++ \"b/tab\\tx.cc\"", "tab\tx.cc"},
      {"+++ \"b/a \\\"q\\\".cc\"\t", "a \"q\".cc"},
  };
  for (const auto& c : cases) {
    std::vector<ChangedLines> files;
    std::string error;
    // No "diff --git" or "---" line comes first here: the "+++" line alone is enough to name the
    // file.
    ASSERT_TRUE(parse_zero_context_diff(std::string(c.line) + "\n@@ -1 +1,2 @@\n+x\n+y\n", &files, &error))
        << c.line << ": " << error;
    ASSERT_EQ(files.size(), 1u) << c.line;
    EXPECT_EQ(files[0].path, c.path) << c.line;
    EXPECT_EQ(files[0].ranges, (std::vector<LineRange>{{1, 2}})) << c.line;
  }
}

TEST(RunProgram, CollectsOutputErrorsAndStatusWithoutAShell) {
  int here = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(here, 0);
  ProgramRun run;
  std::string error;
  // The argument reaches the program as one, its $ and ; untouched.
  ASSERT_TRUE(run_program({"printf", "%s|", "a b; $HOME"}, here, &run, &error)) << error;
  // Had the argument been split at its blanks, printf would have used its format once for each
  // word and printed "a|b;|$HOME|".
  EXPECT_EQ(run.out, "a b; $HOME|");
  EXPECT_EQ(run.status, 0);
  // Much on standard error before anything on standard output: both are
  // read as they come.
  ASSERT_TRUE(run_program({"sh", "-c", "head -c 300000 /dev/zero >&2; echo done; exit 3"}, here,
                          &run, &error));
  // The same run served the call before, so output is replaced, not appended to.
  EXPECT_EQ(run.out, "done\n");
  // This is more than a pipe holds by default on Linux. A reader that waited for the end of
  // standard output first would hang, with the child blocked on writing its errors.
  EXPECT_EQ(run.err.size(), 300000u);
  // A program that ran and exited nonzero still counts as run; false is for one that could not be
  // started, as below.
  EXPECT_EQ(run.status, 3);
  EXPECT_FALSE(run_program({"plim-no-such-program"}, here, &run, &error));
  EXPECT_EQ(error, "cannot run plim-no-such-program: No such file or directory");
  close(here);
}

// git diff -U0 in a scratch repository, run in its folder by descriptor.
TEST(RunProgram, ReadsTheLinesGitReportsChanged) {
  std::string pattern = "/tmp/plim_git_test_XXXXXX";
  ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
  // Taken only after mkdtemp, which writes the real name over the X's in place.
  const std::filesystem::path repo = pattern;
  int dir = open(pattern.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  ProgramRun run;
  std::string error;
  // Each call overwrites the shared run, so output has to be used before the next git call. The
  // identity is passed with -c so that commit works on a machine with no git user set up.
  auto git = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"git", "-c", "user.name=t", "-c", "user.email=t@example.org"});
    EXPECT_TRUE(run_program(args, dir, &run, &error)) << error;
    EXPECT_EQ(run.status, 0) << run.err;
  };
  git({"init", "-q"});
  std::ofstream(repo / "a.cc") << "1\n2\n3\n4\n5\n6\n7\n8\n9\n";
  std::ofstream(repo / "b c.cc") << "1\n";
  git({"add", "a.cc", "b c.cc"});
  git({"commit", "-q", "-m", "first"});
  std::ofstream(repo / "a.cc") << "1\nTWO\n3\n4\nFIVE\nSIX\n7\n9\n";
  std::ofstream(repo / "b c.cc") << "1\n2\n";
  // The options override a user's settings for colour, external diff tools and prefixes; the
  // parser needs the b/ in front of names.
  git({"diff", "-U0", "--no-color", "--no-ext-diff", "--src-prefix=a/", "--dst-prefix=b/"});
  std::vector<ChangedLines> files;
  ASSERT_TRUE(parse_zero_context_diff(run.out, &files, &error)) << error;
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].path, "a.cc");
  EXPECT_EQ(merged_ranges(files[0].ranges), (std::vector<LineRange>{{2, 2}, {5, 6}}));
  EXPECT_EQ(files[1].path, "b c.cc");
  EXPECT_EQ(files[1].ranges, (std::vector<LineRange>{{2, 2}}));
  close(dir);
  std::filesystem::remove_all(repo);
}

}  // namespace
