#pragma once
// Durable files and renames, free space, files that outlive their names, and the tenant's
// process lock: the operating-system pieces of backup, restore and serve-mode downloads
// (Linux: durable_files_linux.cc).
// Thread safety: plain system calls; a TenantProcessLock belongs to one thread at a time.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace tb {

// A new file opened for writing (failing when `path` exists), with permission bits `mode`.
// Errors: "create <path>: <cause>".
Result<int> createExclusiveFile(const std::filesystem::path& path, unsigned mode);
// Writes all of `bytes`. Errors: "write <path>: <cause>".
Status writeAll(int fd, std::string_view bytes, const std::filesystem::path& path);
// Flushes the descriptor to disk and closes it (closed in every case). Errors:
// "sync <path>: <cause>", "close <path>: <cause>".
Status syncAndClose(int fd, const std::filesystem::path& path);
// Flushes a folder's entries (after renames into it). Errors: "sync <path>: <cause>".
Status syncFolder(const std::filesystem::path& folder);
// Bytes an unprivileged writer may still use on the file system of `path`.
// Errors: "statvfs <path>: <cause>".
Result<std::int64_t> freeBytes(const std::filesystem::path& path);
// Renames, replacing nothing: fails when `to` exists. Errors: "rename <from>: <cause>".
Status renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes `bytes` to `path` through a temporary file, a flush and a rename, then flushes the
// folder: after a crash the file holds either the old or the new bytes.
Status writeFileDurably(const std::filesystem::path& path, std::string_view bytes);

// An open file whose name is already gone: it lives until the descriptor closes.
struct OpenedFile {
  int fd = -1;
  std::int64_t size = 0;
};
// Errors: "open <path>: <cause>".
Result<OpenedFile> openAndUnlink(const std::filesystem::path& path);
void closeDescriptor(int fd);

// Tests only: when the environment variable TARNWICK_TEST_CRASH_AT names `point` (a count may
// follow after ":" to crash at its n-th pass), the process kills itself there with SIGKILL.
void testCrashPoint(std::string_view point);

// Every window and serve process of a tenant holds this lock shared; backup restore holds it
// exclusively, so that it runs only while no other process of the tenant uses the data, and
// processes that start meanwhile wait for it to finish. The lock file lives in the tenant data
// folder and is never part of a backup.
inline constexpr std::string_view kTenantLockName = ".processes.lock";

class TenantProcessLock {
 public:
  // Shared; waits while a restore holds it exclusively. Creates the data folder (0755) when
  // missing. Errors: "lock tenant data: <cause>".
  static Result<TenantProcessLock> shared(const std::filesystem::path& dataFolder);
  // Exclusive without waiting. Error kOtherProcessesRunning when another process holds it.
  static Result<TenantProcessLock> exclusive(const std::filesystem::path& dataFolder);
  TenantProcessLock(TenantProcessLock&& other) noexcept;
  TenantProcessLock& operator=(TenantProcessLock&& other) noexcept;
  ~TenantProcessLock();

  // Exclusive without waiting, from shared; on failure the lock is shared again.
  Status upgrade();
  // Back to shared (never waits: nobody else can hold it).
  void downgrade();

 private:
  explicit TenantProcessLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

inline constexpr std::string_view kOtherProcessesRunning =
    "另一个窗口或服务进程正在使用这些数据，请先关闭它们再恢复备份";

}  // namespace tb
