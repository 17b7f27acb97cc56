#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "platform/process_start.h"
#include "support/errors.h"

extern char** environ;

namespace tb {

namespace {

// posix_spawn's attributes and file actions, released on every path.
struct SpawnSettings {
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
  SpawnSettings() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

int configure(SpawnSettings& settings, const ProcessStart& how) {
  int rc = 0;
  if (!how.workingDirectory.empty()) {
    rc = posix_spawn_file_actions_addchdir_np(&settings.actions, how.workingDirectory.c_str());
  }
  if (!how.detached) return rc;
  // A window of its own: not stopped by signals meant for the caller's terminal, and no
  // signal disposition or mask of this process (serve mode ignores SIGPIPE) carried over.
  sigset_t all;
  sigset_t none;
  sigfillset(&all);
  sigemptyset(&none);
  if (rc == 0) {
    rc = posix_spawnattr_setflags(&settings.attributes,
                                  POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&settings.attributes, &all);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&settings.attributes, &none);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
    if (rc == 0)
      rc = posix_spawn_file_actions_addopen(&settings.actions, fd, "/dev/null", flags, 0);
  }
  return rc;
}

}  // namespace

Result<std::filesystem::path> runningExecutablePath() {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return errorf("readlink /proc/self/exe: %s", systemErrorText(ec.value()));
  return path;
}

Result<std::int64_t> startProcess(const std::filesystem::path& program,
                                  const std::vector<std::string>& args, const ProcessStart& how) {
  std::vector<std::string> argv{program.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  SpawnSettings settings;
  int rc = configure(settings, how);
  pid_t pid = -1;
  if (rc == 0) {
    auto spawn = how.searchPath ? posix_spawnp : posix_spawn;
    rc = spawn(&pid, argv[0].c_str(), &settings.actions, &settings.attributes, pointers.data(),
               environ);
  }
  if (rc != 0) return errorf("%s: %s", program.string(), systemErrorText(rc));
  if (how.detached) {
    // The caller never waits; this thread only collects the exit status when the child ends.
    // Without a thread to spare the process still runs, and stays a zombie until we exit.
    try {
      std::thread([pid] {
        while (waitpid(pid, nullptr, 0) == -1 && errno == EINTR) {
        }
      }).detach();
    } catch (const std::system_error&) {
    }
  }
  return static_cast<std::int64_t>(pid);
}

}  // namespace tb
