// plim-tree end to end, on temporary trees: what it replaces and how, what
// it refuses and leaves alone, its options and statuses, its order of
// output, and that no temporary file outlives a run, also an interrupted
// one. Attacks and faults on purpose are in tree_safety_test.cc.
#include <poll.h>

#include <chrono>
#include <map>
#include <thread>

#include "tree/report.h"
#include "tree_support.h"

namespace {

using namespace tree_test;

TEST(TreeFixtures, DirtyFileFormatsToAFixedPoint) {
  // The tests below rely on this: one run formats kDirty completely.
  std::string once = formatted(kDirty);
  EXPECT_NE(once, kDirty);
  EXPECT_EQ(formatted(once), once);
}

TEST_F(TreeTest, ReplacesChangedFilesKeepingModeAndLeavesTheRestUntouched) {
  folder("src");
  put("src/run.cc", kDirty, 0751);
  put("src/secret.h", kDirty, 0600);
  put("src/setuid.cpp", kDirty, 04755);
  put("src/done.hpp", formatted(kDirty), 0644);
  // An old modification time, which a rewrite could not keep by chance.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path("src/done.hpp").c_str(), old, 0), 0);
  struct stat done_before = stat_of(path("src/done.hpp"));

  TreeRun r = run({"src"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "plim-tree: 4 files seen, 3 changed, 0 refused\n");
  for (auto [name, mode] : std::map<std::string, mode_t>{
           {"src/run.cc", 0751}, {"src/secret.h", 0600}, {"src/setuid.cpp", 04755}}) {
    EXPECT_EQ(get(name), formatted(kDirty)) << name;
    EXPECT_EQ(stat_of(path(name)).st_mode & 07777, mode) << name;
  }
  struct stat done_after = stat_of(path("src/done.hpp"));
  EXPECT_EQ(done_after.st_ino, done_before.st_ino);
  EXPECT_EQ(done_after.st_mtim.tv_sec, done_before.st_mtim.tv_sec);
  EXPECT_EQ(done_after.st_mtim.tv_nsec, done_before.st_mtim.tv_nsec);

  TreeRun again = run({"--check", "src"});
  EXPECT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_EQ(again.out, "");
}

TEST_F(TreeTest, RootKeepsEachFilesOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make files owned by another user";
  put("theirs.cc", kDirty, 0664);
  ASSERT_EQ(chown(path("theirs.cc").c_str(), 65534, 65534), 0);
  TreeRun r = run({"theirs.cc"});
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat info = stat_of(path("theirs.cc"));
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0664u);
  EXPECT_EQ(get("theirs.cc"), formatted(kDirty));
}

// -m unless --classic: formatted() mirrors that rule, and the texts below
// tell the two modes apart.
TEST_F(TreeTest, PassesPlimOptionsThroughWithMUnlessClassic) {
  struct Case {
    std::vector<std::string> options;
  } cases[] = {{{"-b"}},          {{"-b", "-l", "-i2"}}, {{"-x"}},
               {{"-t4", "-c"}},   {{"-m"}},              {{}},
               {{"--classic"}},   {{"--classic", "-b"}}, {{"--classic", "-x", "-i0"}}};
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "f" + std::to_string(n++) + ".cc";
    std::string text = "int f(int a){\nif(a){return 1;}\n  // note   \nreturn 0;}\n";
    put(name, text);
    std::vector<std::string> args = c.options;
    args.push_back(name);
    TreeRun r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(get(name), formatted(text, c.options)) << name;
  }
  const std::string infix = "int f(){\nx = a +\nb;\n}\n";
  EXPECT_NE(formatted(infix, {}), formatted(infix, {"--classic"}));
  put("infix.cc", infix);
  TreeRun r = run({"infix.cc"});
  EXPECT_EQ(get("infix.cc"), formatted(infix, {"-m"}));
}

struct Refused {
  const char* what;
  std::string text;
  std::vector<std::string> options;
  std::string reason;
  bool input_error = false;  // the name carries where the input stopped
};

const char kChanged[] = "not replaced: formatting would change the program";

// Without -m, a file whose tokens plim's old rules would change is refused
// by the tokens of today's C++, though every character stays.
const Refused kRefused[] = {
    {"unclosed comment", kUnclosedComment, {},
     "left as it was: an unclosed comment or literal, or a token too long", true},
    {"unclosed comment, classic", kUnclosedComment, {"--classic"},
     "left as it was: an unclosed comment or literal, or a token too long", true},
    {"NUL byte, classic", kNulByte, {"--classic"}, kChanged},
    {"Ctrl-Z byte, classic", kCtrlZ, {"--classic"}, kChanged},
    {"NUL byte, classic -b", kNulByte, {"--classic", "-b"}, kChanged},
    {"<=>, classic", "int main(){\nreturn a <=> b;\n}\n", {"--classic"}, kChanged},
    {"u8 literal, classic", "auto s=u8\"x\";\n", {"--classic"}, kChanged},
    {"byte-order mark, classic", "\xef\xbb\xbfint main(){\nreturn 0;\n}\n", {"--classic"},
     kChanged},
    {"continued directive, classic", "#define F(x) \\\n  g(x)+1\nint a;\n", {"--classic"},
     kChanged},
};

TEST_F(TreeTest, RefusedFilesStayByteForByteAndAreNamed) {
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.what);
    put("bad.cc", c.text);
    put("good.cc", kDirty);
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path("bad.cc").c_str(), old, 0), 0);
    std::vector<std::string> args = c.options;
    args.push_back(".");
    TreeRun r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    std::string name = c.input_error ? stopped_at("./bad.cc", c.text, c.options) : "./bad.cc";
    EXPECT_EQ(r.err, "plim-tree: " + name + ": " + c.reason +
                         "\nplim-tree: 2 files seen, 1 changed, 1 refused\n");
    EXPECT_EQ(get("bad.cc"), c.text);
    EXPECT_EQ(stat_of(path("bad.cc")).st_mtim.tv_sec, 1000000000);
    // One refusal stops nothing else.
    EXPECT_EQ(get("good.cc"), formatted(kDirty, c.options));
  }
  // Under -m, the default, a Ctrl-Z byte is a character like any other,
  // and a byte-order mark stays as it stands.
  put("ctrl_z.cc", kCtrlZ + kDirty);
  put("bom.cc", "\xef\xbb\xbf" + kDirty);
  TreeRun r = run({"ctrl_z.cc", "bom.cc"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(get("ctrl_z.cc"), formatted(kCtrlZ + kDirty));
  EXPECT_NE(get("ctrl_z.cc"), kCtrlZ + kDirty);
  EXPECT_EQ(get("bom.cc"), "\xef\xbb\xbf" + formatted(kDirty));
}

TEST_F(TreeTest, CheckAndListStatuses) {
  folder("clean");
  put("clean/a.cc", formatted(kDirty));
  folder("dirty");
  put("dirty/a.cc", kDirty);
  put("dirty/b.h", formatted(kDirty));
  put("dirty/c.h", kDirty);
  folder("refused");
  put("refused/a.cc", kUnclosedComment);
  put("refused/b.cc", formatted(kDirty));
  folder("empty");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string summary;
  } cases[] = {
      {{"--check", "clean"}, 0, "", "1 file seen, 0 would change, 0 refused"},
      {{"--check", "dirty"}, 1, "dirty/a.cc:1: would change\ndirty/c.h:1: would change\n",
       "3 files seen, 2 would change, 0 refused"},
      {{"--check", "refused"}, 1, "", "2 files seen, 0 would change, 1 refused"},
      {{"--check", "empty"}, 0, "", "0 files seen, 0 would change, 0 refused"},
      {{"--list", "clean"}, 0, "", "1 file seen, 0 would change, 0 refused"},
      {{"--list", "dirty"}, 0, "dirty/a.cc\ndirty/c.h\n",
       "3 files seen, 2 would change, 0 refused"},
      {{"--list", "refused"}, 1, "", "2 files seen, 0 would change, 1 refused"},
      {{"--check", "--list", "dirty"}, 1, "dirty/a.cc\ndirty/c.h\n",
       "3 files seen, 2 would change, 0 refused"},
      {{"empty"}, 0, "", "0 files seen, 0 changed, 0 refused"},
  };
  std::map<std::string, std::string> before;
  for (const std::string& name : files_now())
    if (name.find('.') != std::string::npos) before[name] = get(name);
  for (const Case& c : cases) {
    TreeRun r = run(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find("plim-tree: " + c.summary + "\n"), std::string::npos) << r.err;
  }
  // --check and --list write nothing.
  for (const auto& [name, text] : before) EXPECT_EQ(get(name), text) << name;
}

// --diff prints a unified diff per file, in walk order whatever -j, that
// patch applies to give the formatted files; --check names the first
// line to change.
TEST_F(TreeTest, DiffAndCheckLinesShowWhatWouldChange) {
  folder("src");
  folder("src/sub");
  const std::string clean = formatted(kDirty);
  const std::string late = clean + "int  late;\n";  // changes on its last line
  const std::string open_end = "int  a;";            // no final line end
  put("src/a.cc", kDirty);
  put("src/b.cc", clean);
  put("src/late.h", late);
  put("src/open.h", open_end);
  put("src/sub/c.cc", kDirty);
  put("src/z.cc", kUnclosedComment);
  std::string diffs;
  for (const char* name : {"src/a.cc", "src/late.h", "src/open.h", "src/sub/c.cc"}) {
    std::string before = get(name);
    diffs += std::string("--- a/") + name + "\n+++ b/" + name + "\n" +
             unified_hunks(before, formatted(before));
  }
  const std::string refused = "plim-tree: " + stopped_at("src/z.cc", kUnclosedComment) +
                              ": left as it was: an unclosed comment or literal, or a token "
                              "too long\n";
  std::map<std::string, std::string> before;
  for (const std::string& name : files_now())
    if (name.find('.') != std::string::npos) before[name] = get(name);

  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"--check", "--diff", "src"}, diffs},
      {{"--diff", "-j8", "src"}, diffs},
      {{"--check", "src"},
       "src/a.cc:1: would change\nsrc/late.h:6: would change\nsrc/open.h:1: would change\n"
       "src/sub/c.cc:1: would change\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TreeRun r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, refused + "plim-tree: 6 files seen, 4 would change, 1 refused\n");
  }
  for (const auto& [name, text] : before) EXPECT_EQ(get(name), text) << name;

  // From ./ the lines name the files as the walk reaches them, the diff as
  // diff -u of the folder does: a/src/a.cc, not a/./src/a.cc.
  EXPECT_EQ(run({"--check", "--diff", "./src"}).out, diffs);
  EXPECT_EQ(run({"--check", "./src"}).out,
            "./src/a.cc:1: would change\n./src/late.h:6: would change\n./src/open.h:1: would change\n"
            "./src/sub/c.cc:1: would change\n");

  // The diff is one that patch takes, in the folder the names start from.
  put("patch.diff", run({"--diff", "src"}).out);
  EXPECT_EQ(system(("cd " + root_ + " && patch -s -p1 < patch.diff").c_str()), 0);
  for (const char* name : {"src/a.cc", "src/late.h", "src/open.h", "src/sub/c.cc"})
    EXPECT_EQ(get(name), formatted(before[name])) << name;
  TreeRun after = run({"--diff", "src"});
  EXPECT_EQ(after.out, "");

  TreeRun both = run({"--list", "--diff", "src"});
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("--list and --diff cannot be used together"), std::string::npos);
}

// Names sort by bytes within each folder, and a folder is walked where its
// name sorts: "a" before "a-b.cc" before "a.cc".
TEST_F(TreeTest, OutputFollowsTheWalkWhateverTheNumberOfThreads) {
  folder("t");
  folder("t/a");
  folder("t/a/deep");
  std::vector<std::string> order = {"t/a/deep/x.h", "t/a/z.cc", "t/a-b.cc", "t/a.cc", "t/b.c"};
  for (const std::string& name : order) put(name, kDirty);
  for (int i = 0; i < 40; i++) {
    put("t/a/deep/n" + std::to_string(100 + i) + ".cc", formatted(kDirty));
    put("t/a/bad" + std::to_string(100 + i) + ".h", kUnclosedComment);
  }
  std::string expected_out, expected_err;
  for (const std::string& name : order) expected_out += name + ":1: would change\n";
  for (int i = 0; i < 40; i++)
    expected_err += "plim-tree: " +
                    stopped_at("t/a/bad" + std::to_string(100 + i) + ".h", kUnclosedComment) +
                    ": left as it was: an unclosed comment or literal, or a token too long\n";
  expected_err += "plim-tree: 85 files seen, 5 would change, 40 refused\n";

  TreeRun one = run({"--check", "-j1", "t"});
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(one.out, expected_out);
  EXPECT_EQ(one.err, expected_err);
  for (int k = 0; k < 3; k++) {
    TreeRun eight = run({"--check", "-j8", "t"});
    EXPECT_EQ(eight.status, one.status);
    EXPECT_EQ(eight.out, one.out);
    EXPECT_EQ(eight.err, one.err);
  }
  // In place, both leave the same files.
  TreeRun in_place = run({"-j8", "t"});
  EXPECT_EQ(in_place.status, 1);
  for (const std::string& name : order) EXPECT_EQ(get(name), formatted(kDirty)) << name;
  EXPECT_EQ(get("t/a/bad100.h"), kUnclosedComment);
}

TEST_F(TreeTest, SkipsHiddenFoldersSymbolicLinksAndOtherNames) {
  folder("outside");
  put("outside/target.cc", kDirty);
  folder("tree");
  folder("tree/.git");
  put("tree/.git/hook.cc", kDirty);
  folder("tree/.cache");
  put("tree/.cache/x.h", kDirty);
  put("tree/notes.txt", kDirty);
  put("tree/Makefile", kDirty);
  put("tree/real.cc", kDirty);
  link("tree/link.cc", "../outside/target.cc");
  link("tree/linked_folder", "../outside");
  link("named_link.cc", "outside/target.cc");
  put("script.in", kDirty);

  TreeRun r = run({"--list", "tree"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "tree/real.cc\n");

  // A file named on the command line is formatted whatever its name; a
  // symbolic link named there is refused, and its target left alone.
  TreeRun named = run({"named_link.cc", "script.in", "tree"});
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.err,
            "plim-tree: named_link.cc: a symbolic link: not followed\n"
            "plim-tree: 3 files seen, 2 changed, 1 refused\n");
  EXPECT_EQ(get("script.in"), formatted(kDirty));
  EXPECT_EQ(get("tree/real.cc"), formatted(kDirty));
  for (const char* untouched :
       {"outside/target.cc", "tree/.git/hook.cc", "tree/.cache/x.h", "tree/notes.txt",
        "tree/Makefile"})
    EXPECT_EQ(get(untouched), kDirty) << untouched;
  EXPECT_TRUE(S_ISLNK(stat_of(path("tree/link.cc")).st_mode));

  // A hidden folder named on the command line is walked.
  TreeRun hidden = run({"--list", "tree/.git"});
  EXPECT_EQ(hidden.out, "tree/.git/hook.cc\n");
}

TEST_F(TreeTest, OverlappingPathsFormatAFileOnce) {
  folder("src");
  put("src/a.cc", kDirty);
  TreeRun r = run({"--list", "src", "src/a.cc", "./src", root_ + "/src/a.cc"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "src/a.cc\n");
}

// Only the options of the usage text, each an argument of its own: a file
// named -x.cpp (as `plim-tree *` passes it), -check or -mb must never be
// read as -x, -c or -m.
TEST_F(TreeTest, WrongArgumentsStopBeforeAnythingIsDone) {
  put("a.cc", kDirty);
  put("-x.cpp", kDirty);
  const std::string hint = "; a file whose name starts with '-' goes after -- or as ./";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus", "a.cc"}, "'--bogus': unknown option" + hint + "--bogus\n"},
      {{"a.cc", "-q"}, "'-q': unknown option" + hint + "-q\n"},
      {{"a.cc", "-x.cpp"}, "'-x.cpp': unknown option" + hint + "-x.cpp\n"},
      {{"-check", "a.cc"}, "'-check': unknown option"},
      {{"--check", "-mb", "a.cc"}, "'-mb': unknown option"},
      {{"-bx", "a.cc"}, "'-bx': unknown option"},
      {{"-m2", "a.cc"}, "'-m2': unknown option"},
      {{"--list=all", "a.cc"}, "'--list=all': unknown option"},
      {{"-i", "a.cc"}, "'-i': -i takes a width from 0 to 20"},
      {{"-i21", "a.cc"}, "'-i21'"},
      {{"-t4x", "a.cc"}, "'-t4x': -t takes a width from 0 to 20"},
      {{"--classic", "-m", "a.cc"}, "--classic and -m cannot be used together"},
      {{"a.cc", "-"}, "'-'"},
      {{"a.cc", "missing.cc"}, "missing.cc: No such file or directory"},
      {{"a.cc", "a.cc/x.cc"}, "a.cc/x.cc: Not a directory"},
      {{"a.cc", ""}, "'': No such file or directory"},
      {{"a.cc", "/b"}, "/b: No such file or directory"},  // '/' starts no option here
      {{"-j0", "a.cc"}, "'-j0'"},
      {{"-jx", "a.cc"}, "'-jx'"},
      {{"-j", "a.cc"}, "'-j'"},
      {{"--check"}, "no PATH given"},
      {{}, "no PATH given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TreeRun r = run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("plim-tree: " + c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("usage: plim-tree"), std::string::npos);
    EXPECT_EQ(get("a.cc"), kDirty);
    EXPECT_EQ(get("-x.cpp"), kDirty);
  }
}

TEST_F(TreeTest, HelpVersionAndPathsThatLookOdd) {
  TreeRun help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: plim-tree", 0), 0u);
  EXPECT_EQ(help.err, "");
  TreeRun version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "plim-tree " PLIM_VERSION "\n");

  for (const char* documented : {"--classic", "-m", "-jN", "--check", "--list", "--diff",
                                 "--no-config", "--stdin-name NAME", ".plim", "--"})
    EXPECT_NE(help.out.find(documented), std::string::npos) << documented;

  // An absolute PATH after a plim option, names that start with '-' after
  // "--" and as ./NAME, and a trailing slash, which changes nothing.
  folder("src");
  put("src/a.cc", kDirty);
  put("-odd.cc", kDirty);
  put("-x.cpp", kDirty);
  put("b.cc", kDirty);
  TreeRun r = run({"-i2", root_ + "/src/", "./-x.cpp", "b.cc/", "--", "-odd.cc"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* name : {"src/a.cc", "-odd.cc", "-x.cpp", "b.cc"})
    EXPECT_EQ(get(name), formatted(kDirty, {"-i2"})) << name;
}

TEST_F(TreeTest, ReadOnlyFolderGivesAClearMessageAndLosesNothing) {
  How how;
  if (geteuid() == 0) {
    // Root writes in any folder: run as an ordinary user instead.
    struct passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "running as root, and there is no user nobody to run as";
    how.user = nobody->pw_uid;
    how.group = nobody->pw_gid;
  }
  folder("locked");
  put("locked/a.cc", kDirty);
  put("locked/b.cc", formatted(kDirty));
  // A folder the walk cannot list is named, and the walk goes on.
  folder("locked/private");
  put("locked/private/c.cc", kDirty);
  folder("locked/z");
  put("locked/z/d.cc", kDirty);
  ASSERT_EQ(chmod(path("locked/private").c_str(), 0), 0);
  ASSERT_EQ(chmod(path("locked/z").c_str(), 0555), 0);
  ASSERT_EQ(chmod(path("locked").c_str(), 0555), 0);
  TreeRun r = run({"locked"}, how);
  if (r.status == 126) GTEST_SKIP() << "the user nobody cannot run " PLIM_TREE_BINARY;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "plim-tree: locked/a.cc: not replaced: cannot create a temporary file in locked: "
            "Permission denied\n"
            "plim-tree: locked/private: cannot read the folder: Permission denied\n"
            "plim-tree: locked/z/d.cc: not replaced: cannot create a temporary file in locked/z: "
            "Permission denied\n"
            "plim-tree: 3 files seen, 0 changed, 2 refused, 1 folder could not be read\n");
  EXPECT_EQ(get("locked/a.cc"), kDirty);
  EXPECT_EQ(get("locked/b.cc"), formatted(kDirty));
  ASSERT_EQ(chmod(path("locked/private").c_str(), 0755), 0);
  EXPECT_EQ(get("locked/private/c.cc"), kDirty);
  EXPECT_EQ(get("locked/z/d.cc"), kDirty);
}

TEST_F(TreeTest, FailedWriteKeepsTheOriginalAndRemovesTheTemporaryFile) {
  // A file-size limit fails the write of the large file only; it binds
  // root too.
  std::string large;
  while (large.size() < 64 * 1024) large += kDirty;
  put("large.cc", large);
  put("small.cc", kDirty);
  How how;
  how.file_size_limit = 16 * 1024;
  TreeRun r = run({"."}, how);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "plim-tree: ./large.cc: not replaced: cannot write the formatted text: File too large\n"
            "plim-tree: 2 files seen, 1 changed, 1 refused\n");
  EXPECT_EQ(get("large.cc"), large);
  EXPECT_EQ(get("small.cc"), formatted(kDirty));
}

TEST_F(TreeTest, FileDeletedDuringTheRunIsReportedNotFatal) {
  struct Case {
    const char* hook;
    std::string message;
  } cases[] = {
      {"delete-before-read:./b.cc", "./b.cc: cannot read: No such file or directory"},
      // The file must not come back as the formatted text.
      {"delete-before-replace:./b.cc",
       "./b.cc: not replaced: it was deleted or changed while being formatted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    put("a.cc", kDirty);
    put("b.cc", kDirty);
    put("c.cc", kDirty);
    TreeRun r = run({"-j2", "."}, hooked(c.hook));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "plim-tree: " + c.message + "\nplim-tree: 3 files seen, 2 changed, 1 refused\n");
    struct stat info;
    EXPECT_NE(lstat(path("b.cc").c_str(), &info), 0);
    EXPECT_EQ(get("a.cc"), formatted(kDirty));
    EXPECT_EQ(get("c.cc"), formatted(kDirty));
    made_.erase("b.cc");
  }
}

// A run held with its temporary file on disk: the first signal lets the
// worker drop it; when the worker does not come back (a slow write), a
// second signal ends the process at once, and the registry of temporary
// files removes it then.
TEST_F(TreeTest, InterruptWithATemporaryFileOnDisk) {
  struct Case {
    const char* what;
    const char* hook;
    std::vector<int> signals;
  } cases[] = {
      {"SIGINT", "pause-before-rename", {SIGINT}},
      {"SIGTERM", "pause-before-rename", {SIGTERM}},
      {"SIGINT then SIGTERM, worker stuck", "hang-before-rename", {SIGINT, SIGTERM}},
      {"SIGINT twice, worker stuck", "hang-before-rename", {SIGINT, SIGINT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put("a.cc", kDirty, 0640);
    put("held.cc", kDirty, 0640);
    put("z.cc", kDirty, 0640);
    std::string out = root_ + ".out", err = root_ + ".err";
    pid_t pid = start(root_, {"-j1", "."}, hooked(std::string(c.hook) + ":./held.cc"), out, err);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool temporary_seen = false;
    // With one worker, a.cc is done before held.cc starts and z.cc waits:
    // a file beside them then is held.cc's temporary file.
    while (!temporary_seen && std::chrono::steady_clock::now() < deadline) {
      temporary_seen = get("a.cc") != kDirty && files_now().size() > made_.size();
      if (!temporary_seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int s : c.signals) {
      kill(pid, s);
      // Two pending signals of one kind would count once.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    auto sent = std::chrono::steady_clock::now();
    int status = wait_for(pid);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    std::string errors = read_file(err);
    unlink(out.c_str());
    unlink(err.c_str());
    ASSERT_TRUE(temporary_seen) << "the held file's temporary file never appeared";
    EXPECT_EQ(status, 130) << errors;
    EXPECT_LT(seconds, 10.0) << "the run did not stop at the signal";
    EXPECT_NE(errors.find("interrupted"), std::string::npos) << errors;
    EXPECT_EQ(get("a.cc"), formatted(kDirty));
    EXPECT_EQ(get("held.cc"), kDirty);
    EXPECT_EQ(get("z.cc"), kDirty);
    EXPECT_EQ(files_now(), made_);
  }
}

// Reads what the terminal shows until it holds `until` (or, when empty,
// until the other side closes), for at most 20 seconds.
std::string read_terminal(int master, std::string* screen, const std::string& until) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!until.empty() && screen->find(until) != std::string::npos) break;
    struct pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the last writer closed its side
    screen->append(buffer, static_cast<size_t>(n));
  }
  return *screen;
}

// The progress line needs a terminal and a run of more than a second: a
// held file makes the run long, and an interrupt ends it.
TEST_F(TreeTest, ProgressLineOnATerminalOnlyForLongRuns) {
  struct Case {
    const char* what;
    bool held;
    bool terminal;
  } cases[] = {
      {"a run held past a second, on a terminal", true, true},
      {"a short run, on a terminal", false, true},
      {"a run held past a second, into a file", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string err = c.terminal ? ptsname(master) : root_ + ".err";
    put("a.cc", kDirty);
    put("held.cc", kDirty);
    How how = c.held ? hooked("pause-before-rename:./held.cc") : How();
    std::string out = root_ + ".out";
    pid_t pid = start(root_, {"-j1", "."}, how, out, err);
    std::string screen;
    if (c.held && c.terminal) read_terminal(master, &screen, "MB/s");
    if (c.held && !c.terminal) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    if (c.held) kill(pid, SIGINT);
    if (c.terminal) read_terminal(master, &screen, c.held ? "interrupted after" : "refused");
    int status = wait_for(pid);
    if (!c.terminal) screen = read_file(err);
    close(master);
    unlink(out.c_str());
    unlink((root_ + ".err").c_str());
    EXPECT_EQ(status, c.held ? 130 : 0);
    if (c.held && c.terminal) {
      size_t line = screen.find("\rplim-tree: 1 of 2 files, ");
      ASSERT_NE(line, std::string::npos) << screen;
      EXPECT_NE(screen.find(" MB/s", line), std::string::npos) << screen;
      // Blanked before the summary is written over it.
      size_t summary = screen.find("plim-tree: interrupted after 1 of 2 files");
      ASSERT_NE(summary, std::string::npos) << screen;
      size_t blank = screen.rfind("                                \r", summary);
      EXPECT_TRUE(blank != std::string::npos && blank > line) << screen;
    } else {
      EXPECT_EQ(screen.find("MB/s"), std::string::npos) << screen;
      EXPECT_EQ(screen.find('\r', 0), c.terminal ? screen.find("\r\n") : std::string::npos)
          << screen;
      EXPECT_NE(screen.find(c.held ? "plim-tree: interrupted after 1 of 2 files"
                                   : "plim-tree: 2 files seen, 2 changed, 0 refused"),
                std::string::npos)
          << screen;
    }
  }
}

TEST_F(TreeTest, InterruptRemovesTemporaryFilesAndKeepsEveryFileWhole) {
  // Large enough that the run is still going when its first file has been
  // replaced, even on a fast machine.
  std::string text;
  while (text.size() < 96 * 1024) text += kDirty + "// " + std::to_string(text.size()) + "\n";
  const std::string done = formatted(text);
  struct Case {
    const char* what;
    std::vector<int> signals;  // sent one after the other
  } cases[] = {
      {"SIGINT", {SIGINT}},
      {"SIGTERM", {SIGTERM}},
      // A second signal ends the run at once, in the middle of files.
      {"SIGINT then SIGTERM", {SIGINT, SIGTERM}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string top = std::string("big_") + std::to_string(c.signals.size()) + "_" +
                      std::to_string(c.signals[0]);
    folder(top);
    std::vector<std::string> names;
    std::map<std::string, ino_t> inodes;
    for (int d = 0; d < 10; d++) {
      folder(top + "/d" + std::to_string(d));
      for (int f = 0; f < 40; f++) {
        std::string name = top + "/d" + std::to_string(d) + "/f" + std::to_string(f) + ".cc";
        put(name, text);
        names.push_back(name);
        inodes[name] = stat_of(path(name)).st_ino;
      }
    }
    std::string out = root_ + ".out", err = root_ + ".err";
    pid_t pid = start(root_, {"-j4", top}, How(), out, err);
    // Wait for the first replacement: a new inode under a name.
    bool replaced = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!replaced && std::chrono::steady_clock::now() < deadline) {
      for (const std::string& name : names) {
        struct stat info;
        if (lstat(path(name).c_str(), &info) == 0 && info.st_ino != inodes[name]) {
          replaced = true;
          break;
        }
      }
    }
    for (int s : c.signals) kill(pid, s);
    int status = wait_for(pid);
    std::string errors = read_file(err);
    unlink(out.c_str());
    unlink(err.c_str());
    ASSERT_TRUE(replaced) << "no file was replaced in a minute";
    EXPECT_EQ(status, 130) << errors;
    EXPECT_NE(errors.find("interrupted"), std::string::npos) << errors;
    size_t formatted_files = 0, original_files = 0;
    for (const std::string& name : names) {
      std::string now = get(name);
      if (now == done)
        formatted_files++;
      else if (now == text)
        original_files++;
      else
        ADD_FAILURE() << name << " is neither the original nor the formatted text";
    }
    EXPECT_GE(formatted_files, 1u);
    // The interrupt stopped the run before its end.
    EXPECT_GE(original_files, 1u);
  }
}

}  // namespace
