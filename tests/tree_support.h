// What the plim-tree tests share: temporary trees, a way to start
// plim-tree (the shipped program, or the test build with its hook) as
// another user, with closed descriptors or lower limits, and the
// formatter's own results that replaced files must hold.
#ifndef PLIM_TREE_SUPPORT_H
#define PLIM_TREE_SUPPORT_H

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plim/plim.h"

#ifndef PLIM_TREE_BINARY
#error "PLIM_TREE_BINARY must name the plim-tree executable"
#endif
#ifndef PLIM_TREE_HOOKED_BINARY
#error "PLIM_TREE_HOOKED_BINARY must name the test build of plim-tree"
#endif

extern char** environ;

namespace tree_test {

struct TreeRun {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or 128 + signal number
};

// How to start plim-tree beyond its arguments.
struct How {
  std::vector<std::string> env;  // NAME=VALUE added to the environment
  uid_t user = 0;                // when not 0, the run drops to this user
  gid_t group = 0;
  rlim_t file_size_limit = RLIM_INFINITY;
  rlim_t descriptor_limit = RLIM_INFINITY;  // soft and hard
  std::vector<int> closed;       // standard descriptors closed before the run
  bool hooked = false;           // the test build, whose hook PLIM_TREE_TEST_HOOK sets
  std::string input;             // the file on standard input; /dev/null when empty
};

// The test build with its hook set to ACTION:PATH.
inline How hooked(const std::string& hook) {
  How how;
  how.hooked = true;
  how.env = {"PLIM_TREE_TEST_HOOK=" + hook};
  return how;
}

inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

inline void write_file(const std::string& path, const std::string& text, mode_t mode = 0644) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0) << path << ": " << strerror(errno);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ASSERT_EQ(fchmod(fd, mode), 0);
  close(fd);
}

// Starts plim-tree in folder, in a session of its own (no terminal), its
// output in out_path and err_path.
inline pid_t start(const std::string& folder, const std::vector<std::string>& args, const How& how,
            const std::string& out_path, const std::string& err_path) {
  std::vector<std::string> all = {how.hooked ? PLIM_TREE_HOOKED_BINARY : PLIM_TREE_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  std::vector<std::string> env_strings(how.env);
  for (char** e = environ; *e; e++) env_strings.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env_strings) envp.push_back(&e[0]);
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid != 0) return pid;
  setsid();
  if (chdir(folder.c_str()) != 0) _exit(125);
  int in = open(how.input.empty() ? "/dev/null" : how.input.c_str(), O_RDONLY);
  int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0 || err < 0) _exit(125);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  struct rlimit limit = {how.file_size_limit, how.file_size_limit};
  if (how.file_size_limit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
  struct rlimit descriptors = {how.descriptor_limit, how.descriptor_limit};
  if (how.descriptor_limit != RLIM_INFINITY && setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
    _exit(125);
  // Only what a shell would pass on: none of this process's descriptors.
  close_range(3, ~0U, 0);
  for (int fd : how.closed) close(fd);
  if (how.user != 0 &&
      (setgroups(0, nullptr) != 0 || setgid(how.group) != 0 || setuid(how.user) != 0))
    _exit(125);
  execve(argv[0], argv.data(), envp.data());
  _exit(126);
}

// A finished run's status and output, its output files removed.
inline TreeRun collected(int status, const std::string& out_path, const std::string& err_path) {
  TreeRun r;
  r.status = status;
  r.out = read_file(out_path);
  r.err = read_file(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return r;
}

inline int wait_for(pid_t pid) {
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// The options plim-tree formats with for these arguments: plim's, and
// -m unless --classic is among them.
inline plim::Options tree_options(const std::vector<std::string>& args) {
  plim::Options o = plim::options_from_arguments(args);
  bool classic = false;
  for (const std::string& a : args) classic = classic || a == "--classic";
  if (!classic) o.modern = true;
  return o;
}

// The formatter's own result, which a file replaced with these arguments
// must hold.
inline std::string formatted(const std::string& text, const std::vector<std::string>& args = {}) {
  std::string out;
  plim::Status status = plim::format(text, out, tree_options(args));
  EXPECT_EQ(status, plim::Status::ok);
  return out;
}

// How plim-tree names a file that stops at an input error: with the line
// and column where the library says the comment or literal starts.
inline std::string stopped_at(const std::string& name, const std::string& text,
                              const std::vector<std::string>& args = {}) {
  std::string out;
  plim::Report report;
  EXPECT_EQ(plim::format(text, out, tree_options(args), &report), plim::Status::input_error);
  if (report.line <= 0) return name;
  return name + ":" + std::to_string(report.line) + ":" + std::to_string(report.column);
}

// A file that needs formatting, whose formatted text formats to itself, so
// that a second run finds nothing to do.
inline const std::string kDirty = "int main(){\nif (x) {\nreturn 0;\n}\n}\n";
inline const std::string kUnclosedComment = "int a; /* never closed\nint b;\n";
inline const std::string kNulByte = std::string("int a;\n\0int b;\n", 15);
inline const std::string kCtrlZ = "int a;\n\x1aint b;\n";

inline struct stat stat_of(const std::string& path) {
  struct stat info;
  memset(&info, 0, sizeof info);
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

class TreeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = "/tmp/plim_tree_test_XXXXXX";
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    root_ = pattern;
    // Readable by another user, for the run that drops root's rights.
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
  }

  void TearDown() override {
    // Whatever happened, a run leaves no file of its own behind.
    std::set<std::string> left = files_now();
    for (const std::string& made : made_) left.erase(made);
    EXPECT_EQ(left, std::set<std::string>());
    remove_all(root_);
  }

  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  void folder(const std::string& relative) {
    ASSERT_EQ(mkdir(path(relative).c_str(), 0755), 0) << relative;
    made_.insert(relative);
  }

  void put(const std::string& relative, const std::string& text, mode_t mode = 0644) {
    write_file(path(relative), text, mode);
    made_.insert(relative);
  }

  void link(const std::string& relative, const std::string& target) {
    ASSERT_EQ(symlink(target.c_str(), path(relative).c_str()), 0);
    made_.insert(relative);
  }

  std::string get(const std::string& relative) const { return read_file(path(relative)); }

  // Runs plim-tree in the tree's folder, so that names print as given.
  TreeRun run(const std::vector<std::string>& args, const How& how = How()) {
    return run_in("", args, how);
  }

  // Runs plim-tree in the folder relative to the root ("" for the root).
  TreeRun run_in(const std::string& relative, const std::vector<std::string>& args,
                 const How& how = How()) {
    std::string out = root_ + ".out", err = root_ + ".err";
    pid_t pid = start(relative.empty() ? root_ : path(relative), args, how, out, err);
    return collected(wait_for(pid), out, err);
  }

  // Every name under the root, folders included, relative to it.
  std::set<std::string> files_now() const {
    std::set<std::string> names;
    list(root_, "", &names);
    return names;
  }

  static void list(const std::string& dir, const std::string& prefix,
                   std::set<std::string>* names) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      names->insert(prefix + name);
      struct stat info;
      if (lstat((dir + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        list(dir + "/" + name, prefix + name + "/", names);
    }
    closedir(d);
  }

  std::string root_;
  std::set<std::string> made_;

 private:
  static void remove_all(const std::string& p) {
    struct stat info;
    if (lstat(p.c_str(), &info) != 0) return;
    if (S_ISDIR(info.st_mode)) {
      chmod(p.c_str(), 0755);
      if (DIR* d = opendir(p.c_str())) {
        while (struct dirent* e = readdir(d)) {
          std::string name = e->d_name;
          if (name != "." && name != "..") remove_all(p + "/" + name);
        }
        closedir(d);
      }
      rmdir(p.c_str());
    } else {
      unlink(p.c_str());
    }
  }
};


}  // namespace tree_test

#endif
