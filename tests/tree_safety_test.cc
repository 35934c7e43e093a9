// plim-tree attacked and faulted on purpose: folders and files swapped for
// symbolic links (at exact moments through the test build's hook, and by
// an unprivileged user racing root), closed standard descriptors, folders
// moved during the run, ACLs and extended attributes, files that grow or
// shrink while read, hard links, signals at every moment, deep trees with
// few descriptors, and a shipped program without the hook.
#include <sys/mman.h>
#include <sys/xattr.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "tree_support.h"

namespace {

using namespace tree_test;

// Everything about a folder's entries that a run must not change, links
// not followed.
struct Entry {
  std::string text;  // contents, or a link's target
  uid_t uid;
  gid_t gid;
  mode_t mode;
  ino_t ino;
  long mtime_ns;
  std::string acl;

  bool operator==(const Entry& o) const {
    return text == o.text && uid == o.uid && gid == o.gid && mode == o.mode && ino == o.ino &&
           mtime_ns == o.mtime_ns && acl == o.acl;
  }
};

void snapshot(const std::string& dir, const std::string& prefix,
              std::map<std::string, Entry>* out) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = dir + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    Entry entry{"", info.st_uid, info.st_gid, info.st_mode, info.st_ino,
                info.st_mtim.tv_sec * 1000000000L + info.st_mtim.tv_nsec, ""};
    if (S_ISREG(info.st_mode)) entry.text = read_file(path);
    char buffer[256];
    ssize_t n = lgetxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
    if (n > 0) entry.acl.assign(buffer, static_cast<size_t>(n));
    (*out)[prefix + name] = entry;
    if (S_ISDIR(info.st_mode)) snapshot(path, prefix + name + "/", out);
  }
  closedir(d);
}

std::map<std::string, Entry> snapshot(const std::string& dir) {
  std::map<std::string, Entry> out;
  snapshot(dir, "", &out);
  return out;
}

// The names whose entries differ between two snapshots: changed, made or
// gone.
std::vector<std::string> changes(const std::map<std::string, Entry>& before,
                                 const std::map<std::string, Entry>& after) {
  std::vector<std::string> names;
  for (const auto& [name, entry] : after) {
    auto was = before.find(name);
    if (was == before.end())
      names.push_back(name + " (made)");
    else if (!(was->second == entry))
      names.push_back(name + " (changed)");
  }
  for (const auto& [name, entry] : before)
    if (!after.count(name)) names.push_back(name + " (gone)");
  return names;
}

// The names under dir, links not followed, that are a run's temporary files.
std::vector<std::string> temporary_files(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& [name, entry] : snapshot(dir))
    if (name.find(".plim-tree-") != std::string::npos) found.push_back(name);
  return found;
}

struct passwd* nobody_user() { return getpwnam("nobody"); }

// Whether the user nobody can open path for reading: a child drops to it.
bool nobody_can_read(const std::string& path) {
  struct passwd* nobody = nobody_user();
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
      _exit(3);
    int fd = open(path.c_str(), O_RDONLY);
    _exit(fd >= 0 ? 0 : errno == EACCES ? 1 : 2);
  }
  int status = wait_for(pid);
  EXPECT_TRUE(status == 0 || status == 1) << path << ": status " << status;
  return status == 0;
}

void chown_all(const std::string& path, uid_t uid, gid_t gid) {
  ASSERT_EQ(lchown(path.c_str(), uid, gid), 0) << path;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
  DIR* d = opendir(path.c_str());
  while (struct dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") chown_all(path + "/" + name, uid, gid);
  }
  closedir(d);
}

TEST(TreeShipped, TheTestHookIsOnlyInTheTestBuild) {
  std::string shipped = read_file(PLIM_TREE_BINARY);
  std::string test_build = read_file(PLIM_TREE_HOOKED_BINARY);
  ASSERT_GT(shipped.size(), 10000u);
  EXPECT_EQ(shipped.find("PLIM_TREE_TEST"), std::string::npos);
  EXPECT_EQ(shipped.find("swap-folder"), std::string::npos);
  // The search finds the hook where it is.
  EXPECT_NE(test_build.find("PLIM_TREE_TEST_HOOK"), std::string::npos);
}

TEST_F(TreeTest, NamedPathsNeverGoThroughALink) {
  folder("outside");
  put("outside/o.c", kDirty);
  folder("src");
  put("src/a.cc", kDirty);
  link("lk", "outside");
  link("src/up", "../outside");
  link("file.cc", "outside/o.c");
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {"lk", "lk: a symbolic link: not followed"},
      {"lk/", "lk/: a symbolic link: not followed"},
      {"lk//", "lk//: a symbolic link: not followed"},
      {"lk/o.c", "lk/o.c: lk is a symbolic link: not followed"},
      {"./lk/.", "./lk/.: a symbolic link: not followed"},
      {"src/up/o.c", "src/up/o.c: src/up is a symbolic link: not followed"},
      {"src/up/", "src/up/: a symbolic link: not followed"},
      {"file.cc", "file.cc: a symbolic link: not followed"},
      {"file.cc/", "file.cc/: a symbolic link: not followed"},
      {root_ + "/lk/", root_ + "/lk/: a symbolic link: not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TreeRun r = run({c.path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plim-tree: " + c.message + "\nplim-tree: 1 file seen, 0 changed, 1 refused\n");
    EXPECT_EQ(get("outside/o.c"), kDirty);
  }
  // The walk skips the link inside src.
  TreeRun r = run({"src/"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(get("src/a.cc"), formatted(kDirty));
  EXPECT_EQ(get("outside/o.c"), kDirty);
}

// The hook exchanges t/d with a link to the root-only folder victim at one
// moment of a.cc's run. A folder the run holds stays the folder it walked,
// wherever it goes; one it must open again by name is refused when it is
// no longer that folder.
TEST_F(TreeTest, FolderSwappedForALinkAtEachMomentNeverReachesOutside) {
  struct Case {
    const char* moment;
    bool folders;  // enough folders after d that its descriptor is closed before its turn
    std::string message;
  } cases[] = {
      {"before-read", false, ""},
      {"before-create", false, ""},
      {"before-rename", false, ""},
      {"before-open", true,
       "plim-tree: ./t/d/a.cc: left as it was: ./t/d was replaced by a symbolic link\n"},
      // Between the walk and the search for its .plim.
      {"before-options", true,
       "plim-tree: ./t/d/a.cc: left as it was: ./t/d was replaced by a symbolic link\n"},
  };
  folder("victim");
  put("victim/a.cc", kDirty, 0600);
  ASSERT_EQ(chmod(path("victim").c_str(), 0700), 0);
  folder("t");
  for (int i = 0; i < 200; i++) {
    folder("t/e" + std::to_string(1000 + i));
    put("t/e" + std::to_string(1000 + i) + "/x.cc", formatted(kDirty));
  }
  std::map<std::string, Entry> victim = snapshot(path("victim"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    ASSERT_EQ(mkdir(path("t/d").c_str(), 0755), 0);
    write_file(path("t/d/a.cc"), kDirty);
    How how = hooked(std::string("swap-folder-") + c.moment + ":./t/d/a.cc");
    how.env.push_back("PLIM_TREE_TEST_TARGET=../victim");
    std::vector<std::string> args = {"-j1", "./t/d"};
    if (c.folders) args.push_back("./t");
    TreeRun r = run(args, how);
    struct stat info;
    ASSERT_EQ(lstat(path("t/d").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the hook did not swap the folder";
    EXPECT_EQ(changes(victim, snapshot(path("victim"))), std::vector<std::string>());
    EXPECT_EQ(temporary_files(root_), std::vector<std::string>());
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      // Formatted in its own folder, now named d.link.
      EXPECT_EQ(get("t/d.link/a.cc"), formatted(kDirty));
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
      EXPECT_EQ(get("t/d.link/a.cc"), kDirty);
    }
    ASSERT_EQ(unlink(path("t/d").c_str()), 0);
    ASSERT_EQ(unlink(path("t/d.link/a.cc").c_str()), 0);
    ASSERT_EQ(rmdir(path("t/d.link").c_str()), 0);
  }
}

TEST_F(TreeTest, FileSwappedForALinkBeforeTheRenameIsNotReplaced) {
  folder("victim");
  put("victim/v.cc", kDirty, 0600);
  folder("d");
  put("d/a.cc", kDirty);
  std::map<std::string, Entry> victim = snapshot(path("victim"));
  How how = hooked("link-file-before-rename:./d/a.cc");
  how.env.push_back("PLIM_TREE_TEST_TARGET=../victim/v.cc");
  TreeRun r = run({"./d"}, how);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "plim-tree: ./d/a.cc: not replaced: it was deleted or changed while being formatted\n"
            "plim-tree: 1 file seen, 0 changed, 1 refused\n");
  EXPECT_TRUE(S_ISLNK(stat_of(path("d/a.cc")).st_mode));
  EXPECT_EQ(changes(victim, snapshot(path("victim"))), std::vector<std::string>());
}

// An unprivileged user who owns the tree swaps its folders for links to a
// root-only folder, by rename and by RENAME_EXCHANGE, and rewrites files so
// that every round has work, while root formats the tree round after
// round. Nothing outside the tree may change and no temporary file may
// stay.
TEST_F(TreeTest, UnprivilegedUserRacingRootNeverReachesOutsideTheTree) {
  if (geteuid() != 0) GTEST_SKIP() << "the race needs root to run plim-tree and drop to nobody";
  struct passwd* nobody = nobody_user();
  if (!nobody) GTEST_SKIP() << "there is no user nobody to race as";
  const int kFolders = 6, kSubfolders = 3, kFiles = 4;
  folder("victim");
  folder("tree");
  for (int s = 0; s < kSubfolders; s++) folder("victim/s" + std::to_string(s));
  for (int f = 0; f < kFiles; f++) {
    put("victim/f" + std::to_string(f) + ".cc", kDirty, 0600);
    for (int s = 0; s < kSubfolders; s++)
      put("victim/s" + std::to_string(s) + "/f" + std::to_string(f) + ".cc", kDirty, 0600);
  }
  std::vector<std::pair<std::string, std::string>> targets;  // a folder, and its link's target
  for (int d = 0; d < kFolders; d++) {
    std::string dir = "tree/d" + std::to_string(d);
    folder(dir);
    targets.push_back({dir, "../victim"});
    for (int s = 0; s < kSubfolders; s++) {
      std::string sub = dir + "/s" + std::to_string(s);
      folder(sub);
      targets.push_back({sub, "../../victim/s" + std::to_string(s)});
      for (int f = 0; f < kFiles; f++) put(sub + "/f" + std::to_string(f) + ".cc", kDirty);
    }
    for (int f = 0; f < kFiles; f++) put(dir + "/f" + std::to_string(f) + ".cc", kDirty);
  }
  ASSERT_EQ(chmod(path("victim").c_str(), 0700), 0);
  chown_all(path("tree"), nobody->pw_uid, nobody->pw_gid);
  std::map<std::string, Entry> victim = snapshot(path("victim"));

  // The attacker's counts and its stop flag, shared with this process.
  struct Shared {
    std::atomic<bool> stop;
    std::atomic<long> swaps;
    std::atomic<long> rewrites;
  };
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  Shared* shared = new (memory) Shared{{false}, {0}, {0}};
  pid_t attacker = fork();
  if (attacker == 0) {
    if (chdir(root_.c_str()) != 0 || setgroups(0, nullptr) != 0 ||
        setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
      _exit(3);
    std::mt19937 random(12345);
    while (!shared->stop) {
      const auto& [dir, target] = targets[random() % targets.size()];
      std::string aside = dir + ".real", link = dir + ".link";
      switch (random() % 3) {
        case 0:  // mv d d.real; ln -s victim d; ...; and back
          if (rename(dir.c_str(), aside.c_str()) != 0) break;
          if (symlink(target.c_str(), dir.c_str()) == 0) {
            shared->swaps++;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
            unlink(dir.c_str());
          }
          rename(aside.c_str(), dir.c_str());
          break;
        case 1:  // the folder and a link change places, and back
          if (symlink(target.c_str(), link.c_str()) != 0) break;
          if (renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE) == 0) {
            shared->swaps++;
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300));
            renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, dir.c_str(), RENAME_EXCHANGE);
          }
          unlink(link.c_str());
          break;
        default: {  // new work for the next round
          std::string file = dir + "/f" + std::to_string(random() % kFiles) + ".cc";
          int fd = open(file.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW);
          if (fd >= 0) {
            if (write(fd, kDirty.data(), kDirty.size()) > 0) shared->rewrites++;
            close(fd);
          }
        }
      }
    }
    _exit(0);
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::vector<std::string> modes[] = {{"-j8", "tree"}, {"-j1", "tree"},
                                            {"-j4", "--classic", "tree"}, {"-j8", "./tree/"}};
  int rounds = 0, changed = 0;
  std::map<int, int> statuses;
  for (; rounds < 150 && std::chrono::steady_clock::now() < deadline; rounds++) {
    TreeRun r = run(modes[rounds % 4]);
    statuses[r.status]++;
    int n = 0;
    size_t at = r.err.rfind(" seen, ");
    if (at != std::string::npos) sscanf(r.err.c_str() + at, " seen, %d", &n);
    changed += n;
  }
  shared->stop = true;
  EXPECT_EQ(wait_for(attacker), 0);
  long swaps = shared->swaps, rewrites = shared->rewrites;
  munmap(memory, sizeof(Shared));
  std::cout << "race: " << rounds << " rounds, " << swaps << " swaps, " << rewrites
            << " rewrites, " << changed << " files replaced\n";

  EXPECT_EQ(changes(victim, snapshot(path("victim"))), std::vector<std::string>());
  EXPECT_EQ(temporary_files(root_), std::vector<std::string>());
  for (const auto& [status, count] : statuses)
    EXPECT_TRUE(status == 0 || status == 1) << count << " runs ended with status " << status;
  // The race was run: links were in place, and files were replaced.
  EXPECT_GE(rounds, 10);
  EXPECT_GT(swaps, 100);
  EXPECT_GT(changed, 0);
  // Every file in the tree holds one of its two texts, and is nobody's.
  for (const auto& [name, entry] : snapshot(path("tree"))) {
    if (!S_ISREG(entry.mode)) continue;
    EXPECT_TRUE(entry.text == kDirty || entry.text == formatted(kDirty) ||
                entry.text == formatted(kDirty, {"--classic"}))
        << name;
    EXPECT_EQ(entry.uid, nobody->pw_uid) << name;
  }
}

// With standard error (and more) closed, a descriptor the run opens must
// never be one of 0, 1, 2: its messages would be written into a file.
TEST_F(TreeTest, ClosedStandardDescriptorsNeverReachAFile) {
  const std::vector<int> closed[] = {{2}, {1, 2}, {0, 1, 2}, {1}};
  for (const std::vector<int>& c : closed) {
    SCOPED_TRACE(testing::PrintToString(c));
    for (int i = 0; i < 40; i++) put("f" + std::to_string(100 + i) + ".c", kDirty);
    for (int i = 0; i < 10; i++) put("bad" + std::to_string(i) + ".c", kUnclosedComment);
    How how;
    how.closed = c;
    TreeRun r = run({"-j4", "."}, how);
    EXPECT_EQ(r.status, 1);
    for (int i = 0; i < 40; i++) EXPECT_EQ(get("f" + std::to_string(100 + i) + ".c"), formatted(kDirty));
    for (int i = 0; i < 10; i++) EXPECT_EQ(get("bad" + std::to_string(i) + ".c"), kUnclosedComment);
  }
}

// What is renamed into place is what passed the check, read back through
// the temporary file's descriptor: a byte written into it by anyone else
// keeps the original.
TEST_F(TreeTest, TemporaryFileThatDoesNotHoldTheCheckedTextIsNotRenamed) {
  put("a.cc", kDirty);
  TreeRun r = run({"a.cc"}, hooked("scribble-before-check:a.cc"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "plim-tree: a.cc: not replaced: the temporary file does not hold the formatted text\n"
            "plim-tree: 1 file seen, 0 changed, 1 refused\n");
  EXPECT_EQ(get("a.cc"), kDirty);
}

// The folder of a file whose temporary file is on disk is renamed; the
// interrupt must remove that file where it now is.
TEST_F(TreeTest, FolderRenamedDuringTheRunLeavesNoTemporaryFile) {
  struct Case {
    const char* hook;
    std::vector<int> signals;
  } cases[] = {
      {"pause-before-rename", {SIGINT}},
      {"hang-before-rename", {SIGINT, SIGTERM}},  // the second signal removes it
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    std::string d = "d" + std::to_string(n), moved = "moved" + std::to_string(n++);
    folder(d);
    put(d + "/held.cc", kDirty);
    std::string out = root_ + ".out", err = root_ + ".err";
    pid_t pid = start(root_, {"-j1", d}, hooked(std::string(c.hook) + ":" + d + "/held.cc"), out,
                      err);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (temporary_files(path(d)).empty() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_FALSE(temporary_files(path(d)).empty()) << "the temporary file never appeared";
    ASSERT_EQ(rename(path(d).c_str(), path(moved).c_str()), 0);
    for (int s : c.signals) {
      kill(pid, s);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(wait_for(pid), 130);
    unlink(out.c_str());
    unlink(err.c_str());
    EXPECT_EQ(temporary_files(root_), std::vector<std::string>());
    EXPECT_EQ(get(moved + "/held.cc"), kDirty);
    made_.insert(moved);
    made_.insert(moved + "/held.cc");
  }
}

// A POSIX ACL in its extended attribute: version 2, then (tag, permissions,
// id) for each entry.
std::string acl(const std::vector<std::array<uint32_t, 3>>& entries) {
  std::string value(4, '\0');
  uint32_t version = 2;
  memcpy(&value[0], &version, 4);
  for (const auto& e : entries) {
    uint16_t tag = static_cast<uint16_t>(e[0]), perm = static_cast<uint16_t>(e[1]);
    uint32_t id = e[2];
    value.append(reinterpret_cast<const char*>(&tag), 2);
    value.append(reinterpret_cast<const char*>(&perm), 2);
    value.append(reinterpret_cast<const char*>(&id), 4);
  }
  return value;
}
const uint32_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20,
               kAny = 0xffffffff;

std::string attribute(const std::string& path, const char* name) {
  char buffer[1024];
  ssize_t n = lgetxattr(path.c_str(), name, buffer, sizeof buffer);
  return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
}

class TreeAclTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    put("probe", "");
    std::string a = acl({{kUserObj, 6, kAny}, {kUser, 4, 65534}, {kGroupObj, 4, kAny}, {kMask, 4, kAny},
             {kOther, 0, kAny}});
    if (setxattr(path("probe").c_str(), "system.posix_acl_access", a.data(), a.size(), 0) != 0)
      GTEST_SKIP() << "the file system under /tmp has no POSIX ACLs: " << strerror(errno);
  }
};

TEST_F(TreeAclTest, AccessNeverWidens) {
  // Its own ACL denies nobody, whom "other" would let read.
  put("denies.cc", kDirty, 0644);
  std::string denies = acl({{kUserObj, 6, kAny}, {kUser, 0, 65534}, {kGroupObj, 4, kAny},
                            {kMask, 4, kAny}, {kOther, 4, kAny}});
  ASSERT_EQ(setxattr(path("denies.cc").c_str(), "system.posix_acl_access", denies.data(),
                     denies.size(), 0),
            0);
  ASSERT_EQ(setxattr(path("denies.cc").c_str(), "user.note", "kept", 4, 0), 0);
  // The folder's default ACL would give nobody rw- on a new 0660 file.
  folder("shared");
  put("shared/plain.cc", kDirty, 0660);
  std::string grants = acl({{kUserObj, 7, kAny}, {kUser, 6, 65534}, {kGroupObj, 6, kAny},
                            {kMask, 6, kAny}, {kOther, 0, kAny}});
  ASSERT_EQ(setxattr(path("shared").c_str(), "system.posix_acl_default", grants.data(),
                     grants.size(), 0),
            0);
  ino_t before = stat_of(path("denies.cc")).st_ino;

  TreeRun r = run({"denies.cc", "shared"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(stat_of(path("denies.cc")).st_ino, before);  // a new file
  EXPECT_EQ(get("denies.cc"), formatted(kDirty));
  EXPECT_EQ(attribute(path("denies.cc"), "system.posix_acl_access"), denies);
  EXPECT_EQ(attribute(path("denies.cc"), "user.note"), "kept");
  EXPECT_EQ(get("shared/plain.cc"), formatted(kDirty));
  EXPECT_EQ(attribute(path("shared/plain.cc"), "system.posix_acl_access"), "");
  EXPECT_EQ(stat_of(path("shared/plain.cc")).st_mode & 07777, 0660u);
  if (geteuid() == 0 && nobody_user()) {
    EXPECT_FALSE(nobody_can_read(path("denies.cc")));
    EXPECT_FALSE(nobody_can_read(path("shared/plain.cc")));
  }
}

// Only root may set a file capability; a run as the file's owner cannot
// copy it, and must not replace the file without it.
TEST_F(TreeAclTest, AnAttributeThatCannotBeCopiedKeepsTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can set the attribute the run cannot copy";
  struct passwd* nobody = nobody_user();
  if (!nobody) GTEST_SKIP() << "there is no user nobody to run as";
  folder("theirs");
  put("theirs/a.cc", kDirty, 0644);
  chown_all(path("theirs"), nobody->pw_uid, nobody->pw_gid);
  // struct vfs_cap_data, revision 2: cap_net_bind_service permitted.
  uint32_t cap[5] = {0x02000000, 1u << 10, 0, 0, 0};
  ASSERT_EQ(setxattr(path("theirs/a.cc").c_str(), "security.capability", cap, sizeof cap, 0), 0);
  struct stat before = stat_of(path("theirs/a.cc"));
  How how;
  how.user = nobody->pw_uid;
  how.group = nobody->pw_gid;
  TreeRun r = run({"theirs"}, how);
  if (r.status == 126) GTEST_SKIP() << "the user nobody cannot run " PLIM_TREE_BINARY;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "plim-tree: theirs/a.cc: not replaced: cannot copy the extended attribute "
            "security.capability: Operation not permitted\n"
            "plim-tree: 1 file seen, 0 changed, 1 refused\n");
  EXPECT_EQ(get("theirs/a.cc"), kDirty);
  EXPECT_EQ(stat_of(path("theirs/a.cc")).st_ino, before.st_ino);
}

TEST_F(TreeTest, FileThatGrowsOrShrinksWhileReadIsRefused) {
  std::string text;
  while (text.size() < 600 * 1024) text += kDirty;
  struct Case {
    const char* hook;
    std::string now;  // what the hook leaves
    const char* why;
  } cases[] = {
      {"grow-during-read", text + std::string(1000, '\n'), "it grew while being read"},
      {"shrink-during-read", text.substr(0, text.size() / 2), "it shrank while being read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hook);
    put("big.cc", text);
    TreeRun r = run({"big.cc"}, hooked(std::string(c.hook) + ":big.cc"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("plim-tree: big.cc: left as it was: ") + c.why +
                         "\nplim-tree: 1 file seen, 0 changed, 1 refused\n");
    EXPECT_EQ(get("big.cc"), c.now);
  }
}

TEST_F(TreeTest, SignalStopsAReadInProgressWithinASecond) {
  // 40 blocks on a disk that takes 100 ms for each: 4 s to read it whole.
  std::string text;
  while (text.size() < 10 * 1024 * 1024) text += kDirty;
  put("slow.cc", text);
  std::string out = root_ + ".out", err = root_ + ".err";
  pid_t pid = start(root_, {"slow.cc"}, hooked("slow-read:slow.cc"), out, err);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  auto sent = std::chrono::steady_clock::now();
  kill(pid, SIGTERM);
  int status = wait_for(pid);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  std::string errors = read_file(err);
  unlink(out.c_str());
  unlink(err.c_str());
  EXPECT_EQ(status, 130) << errors;
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(errors, "plim-tree: interrupted after 0 of 1 file: 0 changed, 0 refused\n");
  EXPECT_EQ(get("slow.cc"), text);
}

// Replacing one name of a file with several would part it from the others:
// such a file is refused, by every name, whatever -j.
TEST_F(TreeTest, HardLinkedFilesAreRefusedWhateverTheNumberOfThreads) {
  put("a.cc", kDirty);
  ASSERT_EQ(::link(path("a.cc").c_str(), path("b.cc").c_str()), 0);
  made_.insert("b.cc");
  put("c.cc", kDirty);
  put("done.cc", formatted(kDirty));
  ASSERT_EQ(::link(path("done.cc").c_str(), path("done2.cc").c_str()), 0);
  made_.insert("done2.cc");
  const std::string message = ": not replaced: it has 2 hard links, which replacing it would part\n";
  std::string expected = "plim-tree: ./a.cc" + message + "plim-tree: ./b.cc" + message +
                         "plim-tree: 5 files seen, 1 changed, 2 refused\n";
  for (const char* jobs : {"-j1", "-j2", "-j8", "-j2", "-j8"}) {
    SCOPED_TRACE(jobs);
    put("c.cc", kDirty);
    TreeRun r = run({jobs, "."});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, expected);
    EXPECT_EQ(get("a.cc"), kDirty);
    EXPECT_EQ(stat_of(path("a.cc")).st_ino, stat_of(path("b.cc")).st_ino);
    EXPECT_EQ(get("c.cc"), formatted(kDirty));
  }
  TreeRun check = run({"--check", "-j8", "."});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_NE(check.err.find("./b.cc" + message), std::string::npos) << check.err;
}

// Whether pid has blocked sig, by /proc.
bool blocks(pid_t pid, int sig) {
  std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
  size_t at = status.find("SigBlk:\t");
  if (at == std::string::npos) return false;
  unsigned long long mask = strtoull(status.c_str() + at + 8, nullptr, 16);
  return (mask >> (sig - 1)) & 1;
}

// A signal while 25,000 PATHs are checked, before any file is formatted,
// ends the run as one at any other moment does. It is sent the moment the
// signals are blocked, which is the first step of the run: the checks take
// far longer than that.
TEST_F(TreeTest, SignalDuringThePathChecksEndsWith130) {
  folder("many");
  std::vector<std::string> args = {"-j2"};
  for (int i = 0; i < 25000; i++) {
    std::string name = "many/f" + std::to_string(i) + ".c";
    write_file(path(name), kDirty);
    args.push_back(name);
  }
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    std::string out = root_ + ".out", err = root_ + ".err";
    pid_t pid = start(root_, args, How(), out, err);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!blocks(pid, sig) && std::chrono::steady_clock::now() < deadline) {
    }
    kill(pid, sig);
    int status = wait_for(pid);
    std::string errors = read_file(err);
    unlink(out.c_str());
    unlink(err.c_str());
    EXPECT_EQ(status, 130) << errors;
    EXPECT_EQ(errors, "plim-tree: interrupted\n");
  }
  for (int i = 0; i < 25000; i++) ASSERT_EQ(get("many/f" + std::to_string(i) + ".c"), kDirty) << i;
  EXPECT_EQ(temporary_files(root_), std::vector<std::string>());
  for (int i = 0; i < 25000; i++) unlink(path("many/f" + std::to_string(i) + ".c").c_str());
}

// Removes name in dir and everything under it, by descriptors: the tree
// below may be deeper than a path can name.
void remove_at(int dir, const char* name) {
  int fd = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
  if (fd < 0) {
    unlinkat(dir, name, 0);
    return;
  }
  DIR* d = fdopendir(fd);
  std::vector<std::string> names;
  while (struct dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  for (const std::string& n : names) remove_at(dirfd(d), n.c_str());
  closedir(d);
  unlinkat(dir, name, AT_REMOVEDIR);
}

// 1,500 folders deep (names far longer than PATH_MAX), with 32
// descriptors in all: the run holds a bounded number of folders open.
TEST_F(TreeTest, DeepTreeWithFewDescriptors) {
  const int kDepth = 1500;
  ASSERT_EQ(mkdir(path("deep").c_str(), 0755), 0);
  int fd = open(path("deep").c_str(), O_RDONLY | O_DIRECTORY);
  std::vector<int> chain;
  for (int level = 0; level < kDepth; level++) {
    if (level % 100 == 99) {
      int file = openat(fd, "f.cc", O_WRONLY | O_CREAT, 0644);
      ASSERT_EQ(write(file, kDirty.data(), kDirty.size()), static_cast<ssize_t>(kDirty.size()));
      close(file);
    }
    ASSERT_EQ(mkdirat(fd, "dd", 0755), 0);
    int next = openat(fd, "dd", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  close(fd);
  How how;
  how.descriptor_limit = 32;
  TreeRun r = run({"-j2", "deep"}, how);
  EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
  EXPECT_EQ(r.err, "plim-tree: 15 files seen, 15 changed, 0 refused\n");
  // The deepest file, reached by descriptors.
  fd = open(path("deep").c_str(), O_RDONLY | O_DIRECTORY);
  for (int level = 0; level < 1499; level++) {
    int next = openat(fd, "dd", O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  int file = openat(fd, "f.cc", O_RDONLY);
  char buffer[256];
  ssize_t n = read(file, buffer, sizeof buffer);
  close(file);
  close(fd);
  EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0), formatted(kDirty));
  TreeRun list = run({"--list", "deep"}, how);
  EXPECT_EQ(list.status, 0) << list.err.substr(list.err.size() > 300 ? list.err.size() - 300 : 0);
  EXPECT_EQ(list.out, "");
  int top = open(root_.c_str(), O_RDONLY | O_DIRECTORY);
  remove_at(top, "deep");
  close(top);
}

}  // namespace
