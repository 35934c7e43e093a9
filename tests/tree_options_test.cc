// plim-tree end to end with .plim files: the nearest one up from a file's
// folder holds, the command line overrides it, --no-config ignores it, a
// bad one stops the run before anything is done; and --stdin-name, which
// formats standard input as a named file would be.
#include <map>

#include "tree/report.h"
#include "tree_support.h"

namespace {

using namespace tree_test;

// Reads differently with -b, -i2, -i3 and without -m.
const std::string kText = "int f(){\nx = a +\nb;\nif (x) {\nreturn 0;\n}\n}\n";

class OptionsFileTest : public TreeTest {
 protected:
  // proj/.plim sets -i2 -b, after the byte-order mark its editor wrote;
  // lib's empty .plim stops the search with nothing set; old's asks for the
  // old rules.
  void SetUp() override {
    TreeTest::SetUp();
    folder("proj");
    folder("proj/src");
    folder("proj/src/deep");
    folder("proj/lib");
    folder("proj/old");
    put("proj/.plim", "\xEF\xBB\xBF# the project's style\n-i2\n-b  # whole statements\n");
    put("proj/lib/.plim", "# defaults here\n");
    put("proj/old/.plim", "--classic\n");
    reset();
  }

  void reset() {
    for (const char* name : {"proj/src/a.cc", "proj/src/deep/d.h", "proj/lib/b.cc", "proj/old/c.cc"})
      put(name, kText);
  }

  // Runs in folder, under root_, with text on standard input.
  TreeRun run_in(const std::string& in, const std::vector<std::string>& args,
                 const std::string& input = "", How how = How()) {
    if (!input.empty()) {
      write_file(root_ + ".in", input);
      how.input = root_ + ".in";
    }
    TreeRun r = TreeTest::run_in(in, args, how);
    unlink((root_ + ".in").c_str());
    return r;
  }
};

TEST_F(OptionsFileTest, NearestFileHoldsAndTheCommandLineOverridesIt) {
  using Options = std::vector<std::string>;
  struct Case {
    Options args;
    Options src, lib, old;  // what each folder's files are formatted with
  } cases[] = {
      {{}, {"-i2", "-b"}, {}, {"--classic"}},
      {{"-i3"}, {"-i2", "-b", "-i3"}, {"-i3"}, {"--classic", "-i3"}},
      {{"-l"}, {"-i2", "-b", "-l"}, {"-l"}, {"--classic", "-l"}},
      {{"-m"}, {"-i2", "-b"}, {}, {}},
      {{"--classic"}, {"--classic", "-i2", "-b"}, {"--classic"}, {"--classic"}},
      {{"--no-config"}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    reset();
    Options args = c.args;
    args.push_back("proj");
    TreeRun r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(get("proj/src/a.cc"), formatted(kText, c.src));
    EXPECT_EQ(get("proj/src/deep/d.h"), formatted(kText, c.src));
    EXPECT_EQ(get("proj/lib/b.cc"), formatted(kText, c.lib));
    EXPECT_EQ(get("proj/old/c.cc"), formatted(kText, c.old));
  }
  // The option sets differ on kText, so the cases above tell them apart.
  EXPECT_NE(formatted(kText, {"-i2", "-b"}), formatted(kText, {"-i2", "-b", "-i3"}));
  EXPECT_NE(formatted(kText, {}), formatted(kText, {"--classic"}));
}

// From the working folder up through "..", and through a PATH's "..".
TEST_F(OptionsFileTest, FoundAboveTheWorkingFolderAndPastDotDot) {
  TreeRun r = run_in("proj/src/deep", {"d.h", "../../lib/b.cc", "../a.cc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(get("proj/src/deep/d.h"), formatted(kText, {"-i2", "-b"}));
  EXPECT_EQ(get("proj/lib/b.cc"), formatted(kText, {}));
  EXPECT_EQ(get("proj/src/a.cc"), formatted(kText, {"-i2", "-b"}));
  reset();
  TreeRun absolute = run_in("proj/lib", {root_ + "/proj/src/deep"});
  EXPECT_EQ(absolute.status, 0) << absolute.err;
  EXPECT_EQ(get("proj/src/deep/d.h"), formatted(kText, {"-i2", "-b"}));
}

// A folder above that this user may not search ends the search: no
// project of theirs is above it.
TEST_F(OptionsFileTest, FolderThisUserMayNotSearchEndsTheSearch) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as another user in a folder it cannot reach";
  struct passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "there is no user nobody to run as";
  How how;
  how.user = nobody->pw_uid;
  how.group = nobody->pw_gid;
  ASSERT_EQ(chmod(path("proj").c_str(), 0700), 0);
  const std::string defaults = "--- a/d.h\n+++ b/d.h\n" + unified_hunks(kText, formatted(kText));
  TreeRun r = run_in("proj/src/deep", {"--diff", "."}, "", how);
  if (r.status == 126) GTEST_SKIP() << "the user nobody cannot run " PLIM_TREE_BINARY;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, defaults);
  // Root may search it, and finds the project's.
  TreeRun root = run_in("proj/src/deep", {"--diff", "."});
  EXPECT_EQ(root.out, "--- a/d.h\n+++ b/d.h\n" +
                          unified_hunks(kText, formatted(kText, {"-i2", "-b"})));
  ASSERT_EQ(chmod(path("proj").c_str(), 0755), 0);
}

TEST_F(OptionsFileTest, BadFileStopsTheRunBeforeAnyFileIsFormatted) {
  folder("other");
  put("other/first.cc", kText);
  struct Case {
    const char* what;
    std::string text;   // of proj/src/.plim, when no setup below makes it
    std::string error;  // after "plim-tree: proj/src/.plim"
    mode_t mode = 0644;
    bool link = false, folder = false;
  } cases[] = {
      {"an unknown option", "-i2\n\n-q\n",
       ":3: '-q': not an option a .plim holds (-m -b -l -c -x -iN -tN --classic)"},
      {"a width out of range", "-i30", ":1: '-i30': -i takes a width from 0 to 20, as in -i4"},
      {"both modes", "-m --classic", ":1: -m and --classic cannot be used together"},
      {"a byte-order mark within", "-b\n\xEF\xBB\xBF-i2\n",
       ":2: '\\xEF\\xBB\\xBF-i2': not an option a .plim holds (-m -b -l -c -x -iN -tN --classic)"},
      {"plim-tree's own option", "--check",
       ":1: '--check': not an option a .plim holds (-m -b -l -c -x -iN -tN --classic)"},
      {"larger than 64 KiB", std::string(70000, ' '), ": larger than 64 KiB: not an options file"},
      {"writable by every user", "-b", ": any user may write it: not used", 0666},
      {"a symbolic link", "", ": a symbolic link: not followed", 0644, true},
      {"a folder", "", ": not a regular file", 0644, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string plim = path("proj/src/.plim");
    if (c.link) {
      link("proj/src/.plim", "../.plim");
    } else if (c.folder) {
      folder("proj/src/.plim");
    } else {
      put("proj/src/.plim", c.text, c.mode);
      ASSERT_EQ(chmod(plim.c_str(), c.mode), 0);  // past the umask
    }
    TreeRun r = run({"other", "proj"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "plim-tree: proj/src/.plim" + c.error + "\n");
    EXPECT_EQ(get("other/first.cc"), kText);
    EXPECT_EQ(get("proj/src/a.cc"), kText);
    EXPECT_EQ(get("proj/lib/b.cc"), kText);
    if (c.folder)
      rmdir(plim.c_str());
    else
      unlink(plim.c_str());
    made_.erase("proj/src/.plim");
  }
  // --no-config reads none.
  put("proj/src/.plim", "-q");
  TreeRun ignored = run({"--no-config", "proj"});
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_EQ(get("proj/src/a.cc"), formatted(kText));
}

// Another user's .plim may not set how root's files are formatted; it
// may set how that user's own files are.
TEST_F(OptionsFileTest, AnotherUsersFileHoldsOnlyForThatUsersFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  ASSERT_EQ(chown(path("proj/.plim").c_str(), 65534, 65534), 0);
  TreeRun r = run({"proj/src"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "plim-tree: proj/.plim: owned by user 65534, not by root, by the user of this run or "
            "by the owner of proj/src/a.cc: not used (--no-config reads no .plim)\n");
  EXPECT_EQ(get("proj/src/a.cc"), kText);
  for (const char* name : {"proj/src/a.cc", "proj/src/deep/d.h"})
    ASSERT_EQ(chown(path(name).c_str(), 65534, 65534), 0);
  TreeRun theirs = run({"proj/src"});
  EXPECT_EQ(theirs.status, 0) << theirs.err;
  EXPECT_EQ(get("proj/src/a.cc"), formatted(kText, {"-i2", "-b"}));
}

TEST_F(OptionsFileTest, StdinNameFormatsStandardInputAsThatFile) {
  const std::string name = "proj/src/new.cc";  // need not exist
  const std::string project = formatted(kText, {"-i2", "-b"});
  const std::string stopped = stopped_at(name, kUnclosedComment, {"-i2", "-b"});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input, out, err;
    int status;
  } cases[] = {
      {"its .plim", {"--stdin-name", name}, kText, project, "", 0},
      {"an existing file's name", {"--stdin-name", "proj/src/a.cc"}, kText, project, "", 0},
      {"the = form", {"--stdin-name=" + name}, kText, project, "", 0},
      {"an absolute name", {"--stdin-name", root_ + "/" + name}, kText, project, "", 0},
      {"the command line overrides", {"-i3", "--stdin-name", name}, kText,
       formatted(kText, {"-i2", "-b", "-i3"}), "", 0},
      {"--no-config", {"--no-config", "--stdin-name", name}, kText, formatted(kText), "", 0},
      {"another folder's", {"--stdin-name", "proj/lib/x.h"}, kText, formatted(kText), "", 0},
      {"already formatted", {"--stdin-name", name}, project, project, "", 0},
      {"--check", {"--check", "--stdin-name", name}, kText, name + ":1: would change\n", "", 1},
      {"--check, nothing to do", {"--check", "--stdin-name", name}, project, "", "", 0},
      {"--list", {"--list", "--stdin-name", name}, kText, name + "\n", "", 0},
      {"--diff", {"--diff", "--stdin-name", name}, kText,
       "--- a/" + name + "\n+++ b/" + name + "\n" + unified_hunks(kText, project), "", 1},
      {"an input error gives the input back", {"--stdin-name", name}, kUnclosedComment,
       kUnclosedComment,
       "plim-tree: " + stopped +
           ": left as it was: an unclosed comment or literal, or a token too long\n",
       1},
      {"a refused text gives the input back", {"--classic", "--stdin-name", name},
       "int x = a <=> b;\n", "int x = a <=> b;\n",
       "plim-tree: " + name + ": not replaced: formatting would change the program\n", 1},
      {"empty input", {"--stdin-name", name}, "", "", "", 0},
  };
  struct stat before = stat_of(path("proj/src/a.cc"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TreeRun r = run_in("", c.args, c.input.empty() ? std::string() : c.input);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
  // The file NAME names is never written.
  struct stat after = stat_of(path("proj/src/a.cc"));
  EXPECT_EQ(get("proj/src/a.cc"), kText);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(OptionsFileTest, StdinNameErrors) {
  link("proj/linked", "src");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--stdin-name", "proj/linked/a.cc"},
       "plim-tree: proj/linked/a.cc: proj/linked is a symbolic link: not followed\n"},
      {{"--stdin-name", "proj/none/a.cc"}, "plim-tree: proj/none/a.cc: No such file or directory\n"},
      {{"--stdin-name", "proj/src/"}, "plim-tree: proj/src/: not the name of a file\n"},
      {{"--stdin-name", "a.cc", "proj"}, "plim-tree: --stdin-name formats standard input: no PATH"},
      {{"--stdin-name"}, "plim-tree: --stdin-name takes the NAME"},
      {{"--stdin-name", ""}, "plim-tree: --stdin-name '': a NAME is a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TreeRun r = run_in("", c.args, kText);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << r.err;
  }
  // The .plim is found by NAME's folder: a bad one there is an error, one
  // elsewhere is not read.
  put("proj/lib/.plim", "-q\n");
  TreeRun bad = run_in("", {"--stdin-name", "proj/lib/x.cc"}, kText);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "plim-tree: proj/lib/.plim:1: '-q': not an option a .plim holds "
                     "(-m -b -l -c -x -iN -tN --classic)\n");
  EXPECT_EQ(bad.out, "");
  TreeRun elsewhere = run_in("", {"--stdin-name", "proj/src/x.cc"}, kText);
  EXPECT_EQ(elsewhere.status, 0) << elsewhere.err;
}

}  // namespace
