#pragma once
// Runs a program as a real child process (found on PATH when it names no folder), with
// standard input from /dev/null and its output kept, and waits for it.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "test_folders.h"

extern char** environ;

namespace tb::testing {

struct ProgramRun {
  int status = -1;  // the exit status; 128 + signal when a signal ended it; -1 when it did not start
  std::string out, err;
};

// `scratch`: a folder for the two output files.
inline ProgramRun runProgram(std::vector<std::string> argv, const std::filesystem::path& scratch) {
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const auto outPath = scratch / "run-out.txt", errPath = scratch / "run-err.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ProgramRun run;
  pid_t pid = 0;
  if (posix_spawnp(&pid, pointers[0], &actions, nullptr, pointers.data(), environ) == 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = readText(outPath);
  run.err = readText(errPath);
  return run;
}

}  // namespace tb::testing
