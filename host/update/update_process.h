#pragma once
// The operating-system pieces of the self-update (Linux: update_process_linux.cc): the
// process id, waiting for processes (started with process_start.h), the atomic file swap,
// and the shut-down event that tells every window of the program to close.
// Thread safety: every function may be called from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

std::int64_t currentProcessId();

// This platform's programs: their file-name suffix ("" on Linux, ".exe" on Windows), and the
// update helper's refusal of a target or staged file that is not one.
std::string_view executableSuffix();
std::string_view foreignProgramRefusal();

// Waits until the process `pid` (any process, not only a child) has ended. A process that no
// longer exists counts as ended. Errors: "打开主程序进程失败: %w", "等待主程序退出失败: %w",
// "等待主程序退出超时".
Status waitForProcessExit(std::int64_t pid, std::chrono::milliseconds timeout);
// Waits for a child started by startProcess without `detached` and returns its exit
// description ("exit status 3", "killed by signal 9").
Result<std::string> waitForChild(std::int64_t pid);
// Ends a child at once.
void killProcess(std::int64_t pid);

// `replacement` takes `replaced`'s name in one step; with a backup name the old file is kept
// under it first (hard link, so the name `replaced` never disappears).
Status atomicReplaceFile(const std::filesystem::path& replaced, const std::filesystem::path& replacement,
                         const std::filesystem::path& backup);

// A file opened for writing only. Destroying it without close() closes it silently.
class OutputFile {
 public:
  // `exclusive`: the file must not exist yet; otherwise an existing one is truncated.
  // `mode`: permission bits of a created file. Errors: "open <path>: <cause>".
  static Result<OutputFile> create(const std::filesystem::path& path, unsigned mode, bool exclusive);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  ~OutputFile();
  Status write(std::string_view bytes);
  Status close();

 private:
  OutputFile(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_ = -1;
  std::filesystem::path path_;
};

// A new empty file "<prefix><random><suffix>" in `folder` (created exclusively, 0600).
Result<std::filesystem::path> createUniqueFile(const std::filesystem::path& folder, const std::string& prefix,
                                               const std::string& suffix);
// A new folder "<prefix><random>" in `parent` (0700).
Result<std::filesystem::path> createUniqueFolder(const std::filesystem::path& parent, const std::string& prefix);

// The update shut-down event: a per-user flag file in the runtime folder ($XDG_RUNTIME_DIR,
// else a 0700 folder of the user's own in the temporary folder). Signalled stays signalled
// until reset.
Result<std::filesystem::path> updateEvent();
Status signalUpdateShutdown();
Status resetUpdateShutdown();
// Runs `reaction` once (on a thread of its own) when the event is or becomes signalled. The
// returned function stops watching; it may be called any number of times and never waits for
// the reaction. On error the returned function does nothing.
using WatcherClose = std::function<void()>;
Result<WatcherClose> startUpdateShutdownWatcher(std::function<void()> reaction);

}  // namespace tb
