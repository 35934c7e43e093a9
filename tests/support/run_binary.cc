/*
 * Runs the executable with its standard streams redirected to files, waits for it to end, then
 * reads the captures back and deletes them. Because the captures are files, the parent can wait
 * first and read afterwards: no full pipe can block the child.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/files.h"

#ifndef PLIM_BINARY
#error "PLIM_BINARY must name the plim executable"
#endif

BinaryRun run_plim(const std::vector<std::string>& args, const std::string& stdin_text,
                   const std::string& stdout_path) {
  std::string dir = make_temp_dir();
  std::string in_path = dir + "/stdin", out_path = stdout_path.empty() ? dir + "/stdout" : stdout_path,
              err_path = dir + "/stderr";
  write_file(in_path, stdin_text);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);

  std::vector<std::string> all = {PLIM_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  // argv points into the strings of all, so all must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  pid_t pid;
  if (posix_spawn(&pid, PLIM_BINARY, &actions, &attr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start plim");
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);

  BinaryRun run;
  // A child ended by signal 11 gives 128 + 11 = 139.
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  // With stdout_path given, run.out stays empty and that file is left for the caller.
  if (stdout_path.empty()) run.out = read_file(out_path);
  run.err = read_file(err_path);
  unlink(in_path.c_str());
  if (stdout_path.empty()) unlink(out_path.c_str());
  unlink(err_path.c_str());
  // rmdir removes only an empty directory, so the files inside are unlinked first.
  rmdir(dir.c_str());
  return run;
}
