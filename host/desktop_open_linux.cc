// Linux counterpart of starting "rundll32 url.dll,FileProtocolHandler" or "explorer": GIO's
// "gio open" (or another opener) in a session of its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <system_error>
#include <thread>

#include "desktop_open.h"
#include "support/errors.h"

extern char** environ;

namespace tb {

namespace {

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes_);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_init(&actions_);
    for (int fd : {0, 1, 2}) {
      posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                       0);
    }
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  posix_spawnattr_t attributes_;
  posix_spawn_file_actions_t actions_;
};

}  // namespace

Status openDetached(const DesktopOpener& opener, const std::string& target) {
  if (opener.command.empty()) return Error{"no opener program"};
  std::vector<std::string> arguments = opener.command;
  arguments.push_back(target);
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], setup.actions(), setup.attributes(), argv.data(), environ);
  if (rc != 0) return Error{arguments.front() + ": " + systemErrorText(rc)};
  // Not waited for by the caller; a helper thread only reaps it so that no zombie remains.
  // Without a thread to spare the opener still runs, and stays a zombie until we exit.
  try {
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  } catch (const std::system_error&) {
  }
  return {};
}

}  // namespace tb
