/*
 * Makes file changes survive a crash and keeps the processes of one tenant apart. A durable write
 * goes through a temporary file, is flushed and closed, renamed over the target, and then the
 * folder itself is flushed; that order is what leaves either the old or the new bytes. The tenant
 * lock is an flock on a file in the data folder, so it lives exactly as long as the descriptor
 * that TenantProcessLock owns. Failures come back as errors built from errno.
 */
#include "platform/durable_files.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/secure_random.h"

namespace tb {

namespace fs = std::filesystem;

Result<int> createExclusiveFile(const fs::path& path, unsigned mode) {
  // O_EXCL makes the existence check and the creation one step, so two callers cannot both create
  // the file. The process umask still clears bits from mode.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) return pathError("create", path, errno);
  return fd;
}

Status writeAll(int fd, std::string_view bytes, const fs::path& path) {
  // write may take fewer bytes than offered, so the view shrinks by what was accepted: of 10 bytes
  // with 4 written, the next pass offers 6. Empty input makes no call and succeeds.
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return pathError("write", path, errno);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return okStatus();
}

Result<OpenedFile> openAndUnlink(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return pathError("open", path, errno);
  struct stat info {};
  // The size is read before the name is removed, so a failure here leaves the file in its folder.
  if (::fstat(fd, &info) != 0) {
    // Built before the close, which could overwrite errno.
    Error failed = pathError("stat", path, errno);
    ::close(fd);
    return failed;
  }
  ::unlink(path.c_str());
  return OpenedFile{fd, static_cast<std::int64_t>(info.st_size)};
}

void closeDescriptor(int fd) { ::close(fd); }

Status syncAndClose(int fd, const fs::path& path) {
  if (::fsync(fd) != 0) {
    int cause = errno;
    ::close(fd);
    return pathError("sync", path, cause);
  }
  if (::close(fd) != 0) return pathError("close", path, errno);
  return okStatus();
}

Status syncFolder(const fs::path& folder) {
  // A folder can only be opened for reading, and fsync accepts such a descriptor.
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return pathError("sync", folder, errno);
  return syncAndClose(fd, folder);
}

Result<std::int64_t> freeBytes(const fs::path& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return pathError("statvfs", path, errno);
  // f_bavail leaves out blocks reserved for root, and it counts in units of f_frsize: 1000 blocks
  // of 4096 give 4096000 bytes.
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

Status renameNoReplace(const fs::path& from, const fs::path& to) {
  // The kernel checks for the target and renames in one step, so a file appearing in between is
  // not overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    return pathError("rename", from, errno);
  }
  return okStatus();
}

Status writeFileDurably(const fs::path& path, std::string_view bytes) {
  fs::path temporary = path;
  // The temporary file sits beside the target because rename works only within one file system;
  // the random suffix keeps concurrent writers apart.
  temporary += ".tmp-" + lowerHex(secureRandomBytes(6));
  Result<int> fd = createExclusiveFile(temporary, 0600);
  if (!fd.ok()) return fd.error();
  if (Status written = writeAll(*fd, bytes, temporary); !written.ok()) {
    ::close(*fd);
    ::unlink(temporary.c_str());
    return written;
  }
  // The bytes must be on disk before the rename, or a crash could leave the new name on incomplete
  // content. The descriptor is closed even on failure, so only the name needs removing.
  if (Status synced = syncAndClose(*fd, temporary); !synced.ok()) {
    ::unlink(temporary.c_str());
    return synced;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    Error failed = pathError("rename", temporary, errno);
    ::unlink(temporary.c_str());
    return failed;
  }
  // An error from here comes after the rename: path already shows the new bytes, but the rename
  // may not survive a crash.
  return syncFolder(path.parent_path());
}

void testCrashPoint(std::string_view point) {
  const char* wanted = std::getenv("TARNWICK_TEST_CRASH_AT");
  if (wanted == nullptr) return;
  std::string_view text(wanted);
  std::string_view name = text.substr(0, text.find(':'));
  if (name != point) return;
  // With "copy:3" the first two passes through "copy" go on and the third kills the process;
  // without a count the first pass does. Only passes of the named point are counted.
  long at = 1;
  if (text.find(':') != std::string_view::npos) at = std::atol(std::string(text.substr(text.find(':') + 1)).c_str());
  static std::mutex mu;
  static std::map<std::string, long, std::less<>> passes;
  std::lock_guard<std::mutex> lock(mu);
  if (++passes[std::string(point)] >= at) ::kill(::getpid(), SIGKILL);
}

namespace {

Result<int> openLockFile(const fs::path& dataFolder) {
  using fs::perms;
  const perms folderMode = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                           perms::others_exec;
  if (Status made = createDirectories(dataFolder, folderMode); !made.ok()) {
    return errorf("lock tenant data: %w", made.error());
  }
  const fs::path path = dataFolder / std::string(kTenantLockName);
  // O_CLOEXEC matters for the lock too: a started program that inherited the descriptor would keep
  // the lock held after this process closed its own.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errorf("lock tenant data: %w", pathError("open", path, errno));
  return fd;
}

int lockRetryingSignals(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

Result<TenantProcessLock> TenantProcessLock::shared(const fs::path& dataFolder) {
  Result<int> fd = openLockFile(dataFolder);
  if (!fd.ok()) return fd.error();
  // The blocking form waits here while another process holds the lock exclusively.
  if (lockRetryingSignals(*fd, LOCK_SH) != 0) {
    Error failed = errorf("lock tenant data: %s", systemErrorText(errno));
    ::close(*fd);
    return failed;
  }
  return TenantProcessLock(*fd);
}

Result<TenantProcessLock> TenantProcessLock::exclusive(const fs::path& dataFolder) {
  Result<int> fd = openLockFile(dataFolder);
  if (!fd.ok()) return fd.error();
  if (lockRetryingSignals(*fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(*fd);
    return Error{std::string(kOtherProcessesRunning)};
  }
  return TenantProcessLock(*fd);
}

// The source is left with -1, which its destructor skips, so the lock is released once.
TenantProcessLock::TenantProcessLock(TenantProcessLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

TenantProcessLock& TenantProcessLock::operator=(TenantProcessLock&& other) noexcept {
  if (this != &other) {
    // Closing the old descriptor releases the lock this object held before it takes over the other
    // one.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

TenantProcessLock::~TenantProcessLock() {
  if (fd_ >= 0) ::close(fd_);
}

Status TenantProcessLock::upgrade() {
  // Locking the same descriptor again converts its lock instead of adding a second one.
  if (lockRetryingSignals(fd_, LOCK_EX | LOCK_NB) == 0) return okStatus();
  // flock may drop the shared lock while trying; take it back before reporting.
  (void)lockRetryingSignals(fd_, LOCK_SH);
  return Error{std::string(kOtherProcessesRunning)};
}

void TenantProcessLock::downgrade() { (void)lockRetryingSignals(fd_, LOCK_SH); }

}  // namespace tb
