// plim-tree end to end with lines left as they stand: regions between
// `// plim off` and `// plim on`, --lines ranges, --git and git plim in a
// scratch repository.
#include <cstdio>

#include "tree_support.h"

#ifndef GIT_PLIM_BINARY
#error "GIT_PLIM_BINARY must name the git-plim script of the build"
#endif

namespace {

using namespace tree_test;

// Lines 2, 4 and 6 need formatting; a region holds 4.
const std::string kLines = "void f() {\nint  a ;\n  int b;\nint  c ;\n  int d;\nint  e ;\n}\n";
const std::string kRegion =
    "void f() {\nint  a ;\n// plim off\nint  c ;\n// plim on\nint  e ;\n}\n";

// Adds nothing to TreeTest; it gives these tests a suite name of their own.
class LinesTest : public TreeTest {};

TEST_F(LinesTest, RegionsStayInPlaceRunsAndForStandardInput) {
  put("a.cc", kRegion);
  TreeRun r = run({"a.cc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(get("a.cc"), "void f() {\n    int a;\n// plim off\nint  c ;\n// plim on\n    int e;\n}\n");
  How how;
  put("in.cc", kRegion);
  how.input = path("in.cc");
  r = run({"--stdin-name", "x.cc", "-b"}, how);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "void f()\n{\n    int a;\n// plim off\nint  c ;\n// plim on\n    int e;\n}\n");
  // Without -m a region is no region: the file is formatted whole.
  put("c.cc", kRegion);
  r = run({"--classic", "c.cc"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The expected text comes from plim::format with default Options, not from a literal, so this
  // checks that --classic gives what the library gives, markers and all.
  std::string classic;
  ASSERT_EQ(plim::format(kRegion, classic, plim::Options()), plim::Status::ok);
  EXPECT_EQ(get("c.cc"), classic);
}

TEST_F(LinesTest, FormatsOnlyTheLinesGiven) {
  struct Case {
    // An entry is either a bare range, which the loop below puts after a separate --lines, or a
    // whole --lines=FIRST:LAST argument.
    std::vector<std::string> lines;
    std::string expected;
  } cases[] = {
      {{"2:2"}, "void f() {\n    int a;\n  int b;\nint  c ;\n  int d;\nint  e ;\n}\n"},
      {{"4:5", "--lines=5:6"}, "void f() {\nint  a ;\n  int b;\n    int c;\n    int d;\n    int e;\n}\n"},
      {{"6:900"}, "void f() {\nint  a ;\n  int b;\nint  c ;\n  int d;\n    int e;\n}\n"},
      {{"1:7"}, "void f() {\n    int a;\n    int b;\n    int c;\n    int d;\n    int e;\n}\n"},
      {{"8:9"}, kLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lines));
    put("a.cc", kLines);
    std::vector<std::string> args;
    for (const std::string& l : c.lines) {
      if (l.rfind("--", 0) != 0) args.push_back("--lines");
      args.push_back(l);
    }
    args.push_back("a.cc");
    TreeRun r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(get("a.cc"), c.expected);
  }
  // --check names the first line that would change; --stdin-name takes
  // the ranges too.
  put("a.cc", kLines);
  TreeRun check = run({"--check", "--lines", "4:4", "a.cc"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "a.cc:4: would change\n");
  How how;
  how.input = path("a.cc");
  TreeRun in = run({"--stdin-name", "a.cc", "--lines", "2:2"}, how);
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.out, cases[0].expected);
}

TEST_F(LinesTest, WrongLinesAreErrorsAndNothingIsDone) {
  put("a.cc", kLines);
  put("b.cc", kLines);
  // Nothing in the arguments clashes for old/c.cc; the conflict with --lines shows only once this
  // .plim has been read.
  folder("old");
  put("old/.plim", "--classic\n");
  put("old/c.cc", kLines);
  // Holds no file, so its case shows that a folder is refused for being a folder, not for how many
  // files are in it.
  folder("empty");
  struct Case {
    std::vector<std::string> args;
    // Only the start of the message: the check below is anchored at position 0 and lets more text
    // follow.
    std::string error;
  } cases[] = {
      {{"--lines", "0:3", "a.cc"}, "plim-tree: --lines '0:3': lines are given as FIRST:LAST, from 1"},
      {{"--lines", "5:4", "a.cc"}, "plim-tree: --lines '5:4': lines are given as FIRST:LAST"},
      {{"--lines=2", "a.cc"}, "plim-tree: --lines '2': lines are given as FIRST:LAST"},
      {{"a.cc", "--lines"}, "plim-tree: --lines takes FIRST:LAST"},
      {{"--classic", "--lines", "1:2", "a.cc"}, "plim-tree: --lines formats lines only under -m"},
      {{"--lines", "1:2", "a.cc", "b.cc"}, "plim-tree: --lines names lines of one file: give one FILE"},
      {{"--lines", "1:2", "old"}, "plim-tree: --lines names lines of one file: 'old' is a folder"},
      {{"--lines", "1:2", "empty"}, "plim-tree: --lines names lines of one file: 'empty' is a folder"},
      {{"--lines", "1:2", "old/c.cc"},
       "plim-tree: old/c.cc: --lines formats lines only under -m, and its .plim gives --classic"},
      {{"--git", "--lines", "1:2"}, "plim-tree: --git and --lines cannot be used together"},
      {{"--git", "HEAD", "a.cc"}, "plim-tree: --git formats the changed files of the work tree: no PATH"},
      {{"--git=-x"}, "plim-tree: --git '-x': REV names a commit or branch"},
      {{"--git", "--classic"}, "plim-tree: --git formats lines only under -m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TreeRun r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
  }
  EXPECT_EQ(get("a.cc"), kLines);
  EXPECT_EQ(get("old/c.cc"), kLines);
}

// A scratch repository at the tree's root, made by the test.
class GitTest : public TreeTest {
 protected:
  void TearDown() override {
    // git's own files are no run's leftovers.
    for (const std::string& name : files_now())
      if (name.rfind(".git", 0) == 0) made_.insert(name);
    // Runs last, so that the base class finds git's names already in made_.
    TreeTest::TearDown();
  }

  // Passes args to the shell unquoted, so they split into words there. The -c settings give
  // commits an identity without any git configuration on the machine. A failed ASSERT_EQ here is
  // recorded but returns only from this helper.
  void git(const std::string& args) {
    std::string command = "cd '" + root_ + "' && git -c user.name=t -c user.email=t@example.org " +
                          args + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << args;
  }

  // Runs a command line of the shell in the repository.
  TreeRun shell(const std::string& command) {
    // These lie beside root_, not in it, so the captured output never becomes a file of the
    // repository under test.
    std::string out = root_ + ".out", err = root_ + ".err";
    // The redirections bind to the last command of an && chain; in "cd sub && plim-tree" it is
    // plim-tree's output that is kept.
    std::string line = "cd '" + root_ + "' && " + command + " >'" + out + "' 2>'" + err + "'";
    int status = std::system(line.c_str());
    // system() returns a wait status, not an exit code. Death by a signal becomes 128 plus its
    // number, say 137 for signal 9, which cannot pass for the 0, 1 or 2 the tests expect.
    return collected(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out, err);
  }

  // a.cc with its lines 2, 4 and 6 committed unformatted; b.h, c.cc,
  // d.cc, notes.txt and link.h committed too.
  void make_repository() {
    git("init -q");
    put("a.cc", kLines);
    put("b.h", "int  x ;\n");
    put("c.cc", "int  old ;\n");
    put("d.cc", "int  gone ;\n");
    put("notes.txt", "int  n ;\n");
    link("link.h", "b.h");
    git("add -A");
    git("commit -q -m first");
  }
};

TEST_F(GitTest, FormatsTheLinesThatDifferFromTheIndexOrARevision) {
  make_repository();
  // Staged: line 2 of a.cc; unstaged: line 6. b.h changes in the index
  // only; c.cc is renamed, d.cc deleted, notes.txt and link.h changed.
  put("a.cc", "void f() {\nint  A ;\n  int b;\nint  c ;\n  int d;\nint  e ;\n}\n");
  git("add a.cc");
  put("a.cc", "void f() {\nint  A ;\n  int b;\nint  c ;\n  int d;\nint  E ;\n}\n");
  put("b.h", "int  y ;\n");
  git("add b.h");
  git("mv c.cc moved.cc");
  // git mv makes this file, not put(), so its name is entered by hand.
  made_.insert("moved.cc");
  git("rm -q d.cc");
  put("notes.txt", "int  m ;\n");
  ASSERT_EQ(unlink(path("link.h").c_str()), 0);
  ASSERT_EQ(symlink("a.cc", path("link.h").c_str()), 0);

  TreeRun index = run({"--check", "--git"});
  EXPECT_EQ(index.status, 1) << index.err;
  EXPECT_EQ(index.out, "a.cc:6: would change\n");
  // notes.txt and link.h differ from the index as well, yet the count is 1: neither is taken as a
  // file to format.
  EXPECT_EQ(index.err, "plim-tree: 1 file seen, 1 would change, 0 refused\n");
  TreeRun head = run({"--check", "--git", "HEAD"});
  EXPECT_EQ(head.status, 1) << head.err;
  EXPECT_EQ(head.out, "a.cc:2: would change\nb.h:1: would change\n");

  TreeRun in_place = run({"--git", "HEAD"});
  EXPECT_EQ(in_place.status, 0) << in_place.err;
  EXPECT_EQ(get("a.cc"), "void f() {\n    int A;\n  int b;\nint  c ;\n  int d;\n    int E;\n}\n");
  EXPECT_EQ(get("b.h"), "int y;\n");
  EXPECT_EQ(get("moved.cc"), "int  old ;\n");
  EXPECT_EQ(get("notes.txt"), "int  m ;\n");
  // The formatted lines still differ from HEAD, but formatting them again changes nothing, hence
  // status 0.
  TreeRun again = run({"--check", "--git", "HEAD"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;

  // From a folder below the top, paths lead there.
  folder("sub");
  // Only a.cc is put back unformatted; b.h stays as the run above left it and drops out of the
  // results.
  put("a.cc", "void f() {\nint  A ;\n  int b;\nint  c ;\n  int d;\nint  E ;\n}\n");
  TreeRun below = shell("cd sub && '" PLIM_TREE_BINARY "' --check --git HEAD");
  EXPECT_EQ(below.status, 1) << below.err;
  EXPECT_EQ(below.out, "../a.cc:2: would change\n");
  // A diff names them from the top, as git diff does, where it applies.
  TreeRun diff = shell("cd sub && '" PLIM_TREE_BINARY "' --diff --git HEAD");
  EXPECT_EQ(diff.status, 1) << diff.err;
  EXPECT_EQ(diff.out.rfind("--- a/a.cc\n+++ b/a.cc\n@@ ", 0), 0u) << diff.out;
  put("fix.diff", diff.out);
  EXPECT_EQ(shell("git apply fix.diff").status, 0);
  EXPECT_EQ(get("a.cc"), "void f() {\n    int A;\n  int b;\nint  c ;\n  int d;\n    int E;\n}\n");
}

TEST_F(GitTest, GitsErrorsAreStatusTwoWithGitsText) {
  // Has to come before make_repository(), while root_ is still a plain folder.
  TreeRun none = run({"--git"});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.rfind("plim-tree: --git: git rev-parse failed: fatal: not a git repository", 0),
            0u)
      << none.err;
  make_repository();
  TreeRun bad = run({"--git", "no-such-rev"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "plim-tree: --git: git diff failed: fatal: bad revision 'no-such-rev'\n");
  EXPECT_EQ(get("a.cc"), kLines);
}

TEST_F(GitTest, GitPlimRunsFromTheTopWithItsArgumentsAsWords) {
  make_repository();
  folder("sub dir");
  put("a.cc", "void f() {\nint  a ;\n  int b;\nint  c ;\n  int d;\nint  E ;\n}\n");
  // git finds git plim on PATH; it uses the plim-tree beside it.
  std::string dir = GIT_PLIM_BINARY;
  dir = dir.substr(0, dir.rfind('/'));
  // The blank in the folder's name tests the script's quoting. PATH is set for this one command,
  // with the script's folder first.
  std::string git_plim = "cd 'sub dir' && PATH='" + dir + "':\"$PATH\" git plim";
  TreeRun check = shell(git_plim + " --check");
  EXPECT_EQ(check.status, 1) << check.err;
  // The path has no "../" although the command starts in a subfolder, because the script runs
  // plim-tree from the top.
  EXPECT_EQ(check.out, "a.cc:6: would change\n");
  TreeRun head = shell(git_plim + " --diff HEAD");
  EXPECT_EQ(head.status, 1) << head.err;
  EXPECT_EQ(head.out, "--- a/a.cc\n+++ b/a.cc\n@@ -3,5 +3,5 @@\n   int b;\n int  c ;\n   int d;\n"
                      "-int  E ;\n+    int E;\n }\n");
  TreeRun two = shell(git_plim + " HEAD main");
  EXPECT_EQ(two.status, 2);
  EXPECT_EQ(two.err, "git plim: one REV at most ('HEAD', then 'main')\n"
                     "usage: git plim [--check | --diff | --list] [PLIM OPTIONS] [REV]\n");
  // A REV with a blank and a ; reaches git as one word.
  TreeRun odd = shell(git_plim + " 'HEAD; touch x'");
  EXPECT_EQ(odd.status, 2);
  // git's message quotes the revision it was given, so finding the whole text shows that it was
  // neither split nor run by a shell.
  EXPECT_NE(odd.err.find("'HEAD; touch x'"), std::string::npos) << odd.err;
  TreeRun fix = shell(git_plim + " -b");
  EXPECT_EQ(fix.status, 0) << fix.err;
  EXPECT_EQ(get("a.cc"), "void f() {\nint  a ;\n  int b;\nint  c ;\n  int d;\n    int E;\n}\n");
}

}  // namespace
