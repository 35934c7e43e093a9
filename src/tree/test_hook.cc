// Built into the test build only. PLIM_TREE_TEST_HOOK=ACTION:PATH, and
// for the actions that make a link, PLIM_TREE_TEST_TARGET=WHERE.
#include "tree/test_hook.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

enum class Action {
  none,
  remove,       // the file is deleted
  pause,        // a wait until an interrupt, or 30 s
  hang,         // 30 s whatever comes, as a worker stuck in a slow write
  swap_folder,  // the file's folder and a link to TARGET change places
  link_file,    // the file is replaced by a link to TARGET
  grow,         // 1000 bytes are added to the file, once
  shrink,       // the file is cut to half its size, once
  slow,         // each block takes 100 ms, as on a slow disk
  scribble,     // a byte is added to the file's temporary file
};

struct Hook {
  Action action = Action::none;
  HookPoint point = HookPoint::before_read;
  std::string path;
  std::string target;
  std::atomic<bool> done{false};
};

Hook* read_hook() {
  static const struct {
    const char* name;
    Action action;
    HookPoint point;
  } names[] = {
      {"delete-before-read:", Action::remove, HookPoint::before_read},
      {"delete-before-replace:", Action::remove, HookPoint::before_create},
      {"pause-before-rename:", Action::pause, HookPoint::before_rename},
      {"hang-before-rename:", Action::hang, HookPoint::before_rename},
      {"swap-folder-before-options:", Action::swap_folder, HookPoint::before_options},
      {"swap-folder-before-open:", Action::swap_folder, HookPoint::before_open},
      {"swap-folder-before-read:", Action::swap_folder, HookPoint::before_read},
      {"swap-folder-before-create:", Action::swap_folder, HookPoint::before_create},
      {"swap-folder-before-rename:", Action::swap_folder, HookPoint::before_rename},
      {"link-file-before-rename:", Action::link_file, HookPoint::before_rename},
      {"grow-during-read:", Action::grow, HookPoint::during_read},
      {"shrink-during-read:", Action::shrink, HookPoint::during_read},
      {"slow-read:", Action::slow, HookPoint::during_read},
      {"scribble-before-check:", Action::scribble, HookPoint::before_check},
  };
  Hook* hook = new Hook;
  const char* value = getenv("PLIM_TREE_TEST_HOOK");
  const char* target = getenv("PLIM_TREE_TEST_TARGET");
  if (target) hook->target = target;
  if (!value) return hook;
  for (const auto& n : names) {
    size_t length = strlen(n.name);
    if (strncmp(value, n.name, length) == 0) {
      hook->action = n.action;
      hook->point = n.point;
      hook->path = value + length;
    }
  }
  return hook;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

void test_hook(HookPoint point, const std::string& shown, const std::atomic<bool>& stop) {
  static Hook* hook = read_hook();
  if (hook->action == Action::none || point != hook->point || shown != hook->path) return;
  switch (hook->action) {
    case Action::none:
      break;
    case Action::remove:
      unlink(shown.c_str());
      break;
    case Action::pause:
      for (int i = 0; i < 3000 && !stop; i++) sleep_ms(10);
      break;
    case Action::hang:
      sleep_ms(30000);
      break;
    case Action::swap_folder: {
      if (hook->done.exchange(true)) break;
      std::string folder = folder_of(shown), link = folder + ".link";
      if (symlink(hook->target.c_str(), link.c_str()) != 0 ||
          renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) != 0)
        perror("test hook: swap-folder");
      break;
    }
    case Action::link_file: {
      std::string link = shown + ".link";
      if (symlink(hook->target.c_str(), link.c_str()) != 0 ||
          rename(link.c_str(), shown.c_str()) != 0)
        perror("test hook: link-file");
      break;
    }
    case Action::grow:
    case Action::shrink: {
      if (hook->done.exchange(true)) break;
      int fd = open(shown.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd < 0) break;
      if (hook->action == Action::grow) {
        std::string more(1000, '\n');
        (void)!write(fd, more.data(), more.size());
      } else {
        off_t size = lseek(fd, 0, SEEK_END);
        (void)!ftruncate(fd, size / 2);
      }
      close(fd);
      break;
    }
    case Action::slow:
      sleep_ms(100);
      break;
    case Action::scribble: {
      std::string folder = folder_of(shown);
      std::string prefix = "." + shown.substr(shown.find_last_of('/') + 1) + ".plim-tree-";
      DIR* d = opendir(folder.c_str());
      while (struct dirent* e = d ? readdir(d) : nullptr) {
        if (strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        int fd = open((folder + "/" + e->d_name).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd >= 0 && write(fd, "x", 1) != 1) perror("test hook: scribble");
        if (fd >= 0) close(fd);
      }
      if (d) closedir(d);
      break;
    }
  }
}
