/*
 * Implements the Linux side of the self-update's process waits, file swap and shut-down event with
 * direct system calls. The event is nothing but the existence of one flag file: signalling creates
 * it, resetting unlinks it, and a watcher combines an inotify watch on the folder with an
 * existence check. Both sides find the file through updateEvent, so they meet only when they
 * resolve the same runtime folder. Each watcher runs a detached thread that shares a WatchState
 * with its close function, and the mutex there settles whether the reaction still runs.
 */
#include "update/update_process.h"

#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/user_dirs.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/secure_random.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr const char* kEventName = "tarnwick-box-update-shutdown";

Error systemError(int number) { return Error{systemErrorText(number)}; }

// Eight random bytes give 16 hex digits.
std::string randomPart() { return lowerHex(secureRandomBytes(8)); }

// A 0700 folder that belongs to this user; refuses one made by somebody else.
Result<fs::path> privateFolder(const fs::path& folder) {
  // An existing folder is normal after the first run; the checks below decide whether it may be
  // used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return pathError("mkdir", folder, errno);
  struct stat info {};
  // lstat does not follow a symbolic link, so a link under this name fails the directory test
  // instead of being judged by its target.
  if (::lstat(folder.c_str(), &info) != 0) return pathError("stat", folder, errno);
  // Any permission bit for group or others refuses the folder: 0750 & 0077 leaves 0050, while 0700
  // leaves 0.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 0077) != 0) {
    return Error{"runtime folder " + folder.string() + " is not private to this user"};
  }
  return folder;
}

Result<fs::path> runtimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative value falls through to the temporary folder, where the user id in
  // the name keeps users apart.
  if (runtime && runtime[0] == '/') return fs::path(runtime);
  return privateFolder(tempDir() / ("tarnwick-box-runtime-" + std::to_string(::getuid())));
}

// Shared by the watcher thread and the close function; the wake-up descriptor lives as long
// as either of them, so waking a thread that already ended is harmless.
struct WatchState {
  std::mutex mu;
  bool closed = false;
  int wake = -1;  // eventfd
  ~WatchState() {
    if (wake >= 0) ::close(wake);
  }
};

// Waits (without polling the disk) for the flag file to appear, then reacts once.
void watchLoop(int inotifyFd, fs::path flag, std::function<void()> reaction, std::shared_ptr<WatchState> state) {
  // The inotify watch exists before this thread starts, so a flag created earlier is seen here and
  // one created later leaves an event to wake poll.
  bool signalled = ::access(flag.c_str(), F_OK) == 0;
  while (!signalled) {
    pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {state->wake, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // A close request wins even when a folder event is ready too; `signalled` is still false, so
    // nothing runs.
    if (fds[1].revents != 0) break;
    alignas(inotify_event) char buffer[4096];
    // The read only empties the queue so that the next poll blocks again. Events may concern other
    // files in the folder, so the check below decides, not their content.
    if (::read(inotifyFd, buffer, sizeof buffer) < 0 && errno != EAGAIN && errno != EINTR) break;
    signalled = ::access(flag.c_str(), F_OK) == 0;
  }
  ::close(inotifyFd);
  bool react = false;
  {
    // The decision is made under the lock, but the reaction runs after its release, so the
    // reaction may itself call the close function without deadlock. A close that comes after this
    // point no longer stops it.
    std::lock_guard<std::mutex> lock(state->mu);
    react = signalled && !state->closed;
  }
  if (react) reaction();
}

}  // namespace

std::int64_t currentProcessId() { return ::getpid(); }

std::string_view executableSuffix() { return ""; }

std::string_view foreignProgramRefusal() { return "更新助手只允许替换 Linux 程序"; }

Status waitForProcessExit(std::int64_t pid, std::chrono::milliseconds timeout) {
  // A pidfd also works for processes that are not children, which waitpid cannot wait for; it
  // becomes readable when the process ends.
  const int fd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
  if (fd < 0) {
    if (errno == ESRCH) return okStatus();  // already gone
    return errorf("打开主程序进程失败: %w", systemError(errno));
  }
  pollfd descriptor{fd, POLLIN, 0};
  int ready;
  do {
    // A zero timeout only checks the present state, and a negative one waits without limit.
    ready = ::poll(&descriptor, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  // Saved because close may overwrite errno.
  const int cause = errno;
  ::close(fd);
  if (ready < 0) return errorf("等待主程序退出失败: %w", systemError(cause));
  if (ready == 0) return Error{"等待主程序退出超时"};
  return okStatus();
}

// Collecting the child releases its pid, so call this once per child.
Result<std::string> waitForChild(std::int64_t pid) {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(static_cast<pid_t>(pid), &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done < 0) return systemError(errno);
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

// The ended child still has to be collected with waitForChild.
void killProcess(std::int64_t pid) { ::kill(static_cast<pid_t>(pid), SIGKILL); }

Status atomicReplaceFile(const fs::path& replaced, const fs::path& replacement, const fs::path& backup) {
  // link fails when the backup name already exists, so an older backup is never overwritten and
  // must be removed beforehand.
  if (!backup.empty() && ::link(replaced.c_str(), backup.c_str()) != 0) {
    return pathError("link", backup, errno);
  }
  if (::rename(replacement.c_str(), replaced.c_str()) != 0) {
    const int cause = errno;
    // Takes the backup name back, so that a second attempt does not fail at the link step.
    if (!backup.empty()) ::unlink(backup.c_str());
    return pathError("rename", replacement, cause);
  }
  // Make the new name durable before anybody relies on it.
  int folder = ::open(replaced.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return okStatus();
}

Result<OutputFile> OutputFile::create(const fs::path& path, unsigned mode, bool exclusive) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
  int fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
  if (fd < 0) return pathError("open", path, errno);
  // The creation mask must not widen or narrow what the caller asked for.
  if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
    const int cause = errno;
    ::close(fd);
    return pathError("chmod", path, cause);
  }
  return OutputFile(fd, path);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  // Only one object may own the descriptor; otherwise both destructors would close the same
  // number.
  other.fd_ = -1;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status OutputFile::write(std::string_view bytes) {
  // The system may accept only part of the bytes, so the loop goes on with the rest.
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return pathError("write", path_, errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return okStatus();
}

Status OutputFile::close() {
  const int fd = fd_;
  // Cleared before closing because Linux releases the descriptor even when close reports an error;
  // the destructor must not close that number again. A second call returns EBADF.
  fd_ = -1;
  if (fd < 0 || ::close(fd) != 0) return pathError("close", path_, fd < 0 ? EBADF : errno);
  return okStatus();
}

Result<fs::path> createUniqueFile(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
  for (int attempt = 0;; ++attempt) {
    fs::path path = folder / (prefix + randomPart() + suffix);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (::close(fd) != 0) return pathError("close", path, errno);
      return path;
    }
    // Only a name collision is retried, with a fresh random part, for at most 101 attempts; other
    // errors return at once.
    if (errno != EEXIST || attempt >= 100) return pathError("open", path, errno);
  }
}

Result<fs::path> createUniqueFolder(const fs::path& parent, const std::string& prefix) {
  for (int attempt = 0;; ++attempt) {
    fs::path path = parent / (prefix + randomPart());
    // mkdir fails on an existing name, so success means that this call made the folder.
    if (::mkdir(path.c_str(), 0700) == 0) return path;
    if (errno != EEXIST || attempt >= 100) return pathError("mkdir", path, errno);
  }
}

// Returns the path whether or not the flag exists, but may create the fallback folder on the way.
Result<fs::path> updateEvent() {
  Result<fs::path> folder = runtimeFolder();
  if (!folder.ok()) return folder.error();
  return *folder / kEventName;
}

Status signalUpdateShutdown() {
  Result<fs::path> flag = updateEvent();
  if (!flag.ok()) return flag.error();
  // Without O_EXCL, signalling an event that is already signalled succeeds and changes nothing.
  int fd = ::open(flag->c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return pathError("open", *flag, errno);
  if (::close(fd) != 0) return pathError("close", *flag, errno);
  return okStatus();
}

Status resetUpdateShutdown() {
  Result<fs::path> flag = updateEvent();
  if (!flag.ok()) return flag.error();
  // A missing flag counts as reset.
  if (::unlink(flag->c_str()) != 0 && errno != ENOENT) return pathError("remove", *flag, errno);
  return okStatus();
}

Result<WatcherClose> startUpdateShutdownWatcher(std::function<void()> reaction) {
  Result<fs::path> flag = updateEvent();
  if (!flag.ok()) return flag.error();
  int inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotifyFd < 0) return systemError(errno);
  // The folder is watched because the flag itself usually does not exist yet.
  if (::inotify_add_watch(inotifyFd, flag->parent_path().c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
    const int cause = errno;
    ::close(inotifyFd);
    return pathError("watch", flag->parent_path(), cause);
  }
  auto state = std::make_shared<WatchState>();
  state->wake = ::eventfd(0, EFD_CLOEXEC);
  if (state->wake < 0) {
    const int cause = errno;
    ::close(inotifyFd);
    return systemError(cause);
  }
  // From here the thread owns inotifyFd and closes it; the error paths above had to close it
  // themselves.
  std::thread(watchLoop, inotifyFd, *flag, std::move(reaction), state).detach();
  return WatcherClose([state] {
    std::lock_guard<std::mutex> lock(state->mu);
    if (state->closed) return;
    // Set before the wake-up, so a thread that has already seen the flag but not yet taken the
    // lock also skips its reaction.
    state->closed = true;
    // An eventfd takes an 8-byte integer, and a non-zero value makes it readable, which ends the
    // poll.
    const std::uint64_t one = 1;
    (void)!::write(state->wake, &one, sizeof one);
  });
}

}  // namespace tb
