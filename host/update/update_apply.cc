/*
 * Swaps the program's executable for a verified new one and goes back to the old one if the new
 * one does not start. The running program uses startApplyHelper to lay out a staged copy and a
 * second copy of itself, then starts that second copy with flags that parseUpdateApplyRequest
 * reads back. In the helper process, runUpdateHelper waits for the starter to end, runs the
 * optional backup step and hands over to replaceExecutable. Success means that the new process
 * wrote its health file; the waiter thread and the polling loop share only an ExitReport.
 */
#include "update/update_apply.h"

#include <charconv>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/process_start.h"
#include "platform/user_dirs.h"
#include "support/errors.h"
#include "support/files.h"
#include "update/update_files.h"
#include "update/update_health_path.h"
#include "update/update_process.h"

namespace tb {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The last "name=" value of the arguments; empty when absent.
std::string lastValue(const Arguments& args, std::string_view name) {
  // Splits at the first '=', so "--target=/a=b" yields "/a=b"; a later duplicate replaces an
  // earlier one, even with an empty value.
  std::string value;
  for (const std::string& arg : args) {
    std::size_t equals = arg.find('=');
    if (equals != std::string::npos && std::string_view(arg).substr(0, equals) == name) {
      value = arg.substr(equals + 1);
    }
  }
  return value;
}

// Base-10 signed 64-bit: not a number counts as 0, out of range as the nearest limit.
std::int64_t parseInteger(std::string_view text) {
  std::string_view digits = text;
  // from_chars takes a minus but no plus, so one plus is stripped here: "+5" gives 5, while "+-5"
  // gives 0.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.starts_with('-') && text.starts_with('+')) return 0;
  std::int64_t value = 0;
  auto [end, code] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Trailing characters are checked before the range: "12x" stops early and gives 0, whereas a run
  // of twenty nines is consumed whole and becomes the maximum.
  if (end != digits.data() + digits.size() || digits.empty()) return 0;
  if (code == std::errc::result_out_of_range) {
    return digits.starts_with('-') ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max();
  }
  return code == std::errc() ? value : 0;
}

// From the last dot of the final element; a leading dot only hides the file.
std::string_view programSuffix(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

bool hasProgramSuffix(std::string_view path) { return programSuffix(path) == executableSuffix(); }

void removeQuietly(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// The health file holds exactly "ok".
bool healthy(const fs::path& health) {
  Result<std::string> text = readFile(health);
  return text.ok() && *text == "ok";
}

// The exit of the new version, reported by a waiter thread.
struct ExitReport {
  std::mutex mu;
  std::condition_variable changed;
  // Empty while the child runs; written and read only under mu.
  std::optional<Result<std::string>> result;
};

}  // namespace

Result<ParsedApplyRequest> parseUpdateApplyRequest(const Arguments& args, std::string_view tempDir) {
  ParsedApplyRequest parsed;
  for (const std::string& arg : args) parsed.present = parsed.present || arg == "--tarnwick-apply-update";
  UpdateApplyRequest& r = parsed.request;
  r.target = lastValue(args, "--target");
  r.staged = lastValue(args, "--staged");
  r.health = lastValue(args, "--health");
  r.size = parseInteger(lastValue(args, "--size"));
  r.sha256 = lastValue(args, "--sha256");
  r.pid = parseInteger(lastValue(args, "--pid"));
  // Without the flag the request is returned unchecked, so callers must look at present first.
  if (!parsed.present) return parsed;
  // Missing or non-numeric sizes and pids arrive here as 0 and are refused with the rest.
  if (!r.target.starts_with('/') || !r.staged.starts_with('/') || !validHealthPath(r.health, tempDir) ||
      r.size <= 0 || r.pid <= 0 || r.sha256.size() != 64) {
    return Error{"更新助手参数无效"};
  }
  if (!hasProgramSuffix(r.target) || !hasProgramSuffix(r.staged)) return Error{std::string(foreignProgramRefusal())};
  return parsed;
}

Status atomicReplaceFileWithRetry(const fs::path& replaced, const fs::path& replacement, const fs::path& backup,
                                  std::chrono::milliseconds limit, std::chrono::milliseconds pause) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    Status status = atomicReplaceFile(replaced, replacement, backup);
    // The limit is looked at after an attempt, so one always happens. With the default 30000 and
    // 250 ms, a failure at 29900 ms still leads to one more attempt at about 30150.
    if (status.ok() || Clock::now() - start >= limit) return status;
    std::this_thread::sleep_for(pause);
  }
}

Status replaceExecutable(const fs::path& target, const fs::path& staged, std::int64_t size,
                         std::string_view sha256, const LaunchFunction& launch,
                         const UpdateHelperTimings& timings) {
  if (Status verified = verifyFile(staged, size, sha256); !verified.ok()) return verified;
  const fs::path backup = target.string() + ".previous";
  removeQuietly(backup);
  if (Status installed = atomicReplaceFileWithRetry(target, staged, backup, timings.installLimit, timings.retryPause);
      !installed.ok()) {
    return errorf("安装新版本失败: %w", installed.error());
  }
  Status launched = launch(target);
  // The backup is deleted only after launch succeeds; until then it is the source for the restore
  // below.
  if (launched.ok()) {
    removeQuietly(backup);
    return okStatus();
  }
  Status restored = atomicReplaceFileWithRetry(target, backup, {}, timings.restoreLimit, timings.retryPause);
  if (!restored.ok()) {
    return errorf("新版本启动失败，且自动恢复原版本失败: %v; restore: %w", launched.error().message,
                  restored.error());
  }
  return errorf("新版本启动失败，已恢复原版本: %w", launched.error());
}

Status launchAndWaitForHealth(const fs::path& target, const fs::path& health, const UpdateHelperTimings& timings) {
  // A file left from an earlier run would count as an immediate success.
  removeQuietly(health);
  Result<std::int64_t> pid = startProcess(target, {"--update-health=" + health.string()},
                                          {.workingDirectory = target.parent_path(), .detached = false});
  if (!pid.ok()) return errorf("start %w", pid.error());
  // The detached waiter can outlive this call, since a healthy program keeps running, so both
  // sides co-own the report.
  auto report = std::make_shared<ExitReport>();
  std::thread([report, child = *pid] {
    Result<std::string> exit = waitForChild(child);
    std::lock_guard<std::mutex> lock(report->mu);
    report->result = std::move(exit);
    report->changed.notify_all();
  }).detach();

  const Clock::time_point deadline = Clock::now() + timings.healthLimit;
  std::unique_lock<std::mutex> lock(report->mu);
  for (;;) {
    // Health is tested before the exit report, so a program that wrote "ok" and then ended still
    // counts as started.
    if (healthy(health)) return okStatus();
    if (report->result) {
      const Result<std::string>& exit = *report->result;
      // Even a normal exit is an error here: the text from waitForChild becomes the message.
      return errorf("新版本在启动确认前退出: %w", exit.ok() ? Error{*exit} : exit.error());
    }
    if (Clock::now() >= deadline) {
      killProcess(*pid);
      return Error{"新版本启动确认超时"};
    }
    // Releases the lock while waiting, which lets the waiter store its result; an exit ends the
    // wait early, a health file is seen at the next poll.
    report->changed.wait_for(lock, timings.healthPoll);
  }
}

Status runUpdateHelper(const UpdateApplyRequest& request, const UpdateHelperTimings& timings,
                       const BeforeReplace& beforeReplace) {
  if (Status exited = waitForProcessExit(request.pid, timings.starterExit); !exited.ok()) return exited;
  const fs::path health = request.health;
  auto launch = [&health, &timings](const fs::path& target) -> Status {
    if (Status reset = resetUpdateShutdown(); !reset.ok()) return reset;
    return launchAndWaitForHealth(target, health, timings);
  };
  if (beforeReplace) {
    if (Status kept = beforeReplace(); !kept.ok()) {
      removeQuietly(request.staged);
      (void)launch(request.target);
      return errorf("备份当前数据失败，未应用更新: %w", kept.error());
    }
  }
  return replaceExecutable(request.target, request.staged, request.size, request.sha256, launch, timings);
}

Status startApplyHelper(const fs::path& executable, const fs::path& staged, std::int64_t size,
                        std::string_view sha256, std::int64_t pid) {
  Result<fs::path> copy = createUniqueFile(executable.parent_path(), ".tarnwick-box-update-",
                                           std::string(executableSuffix()));
  if (!copy.ok()) return errorf("安装目录不可写，无法准备更新: %w", copy.error());
  // createUniqueFile reserves the name by creating the file, but copyFile needs a destination that
  // does not exist.
  removeQuietly(*copy);
  if (Status copied = copyFile(staged, *copy); !copied.ok()) {
    removeQuietly(*copy);
    return errorf("复制更新到安装目录失败: %w", copied.error());
  }
  // Checks the copy rather than the staged source, so a damaged copy is caught before the helper
  // starts; replaceExecutable checks it again later.
  if (Status verified = verifyFile(*copy, size, sha256); !verified.ok()) {
    removeQuietly(*copy);
    return verified;
  }
  Result<fs::path> folder = createUniqueFolder(tempDir(), "tarnwick-box-updater-");
  if (!folder.ok()) {
    removeQuietly(*copy);
    return errorf("创建更新助手目录失败: %w", folder.error());
  }
  const fs::path helper = *folder / ("tarnwick-box-updater" + std::string(executableSuffix()));
  // Undoes both the staged copy and the helper folder, for failures up to and including the
  // helper's start.
  auto abandon = [&] {
    removeQuietly(*copy);
    removeQuietly(*folder);
  };
  if (Status copied = copyFile(executable, helper); !copied.ok()) {
    abandon();
    return errorf("创建更新助手失败: %w", copied.error());
  }
  const std::vector<std::string> args = {
      "--tarnwick-apply-update",           "--target=" + executable.string(),
      "--staged=" + copy->string(),        "--health=" + (*folder / "updated.healthy").string(),
      "--size=" + std::to_string(size),    "--sha256=" + std::string(sha256),
      "--pid=" + std::to_string(pid)};
  // A plain child: it reports its failure ("Update error: ...") on the streams we were given.
  if (Result<std::int64_t> started = startProcess(helper, args, {.detached = false}); !started.ok()) {
    abandon();
    return errorf("启动更新助手失败: start %w", started.error());
  }
  // By now the helper is running from the folder and needs the staged copy, so a failure here
  // leaves both in place.
  if (Status signalled = signalUpdateShutdown(); !signalled.ok()) {
    return errorf("通知其他塔文盒子窗口退出失败: %w", signalled.error());
  }
  return okStatus();
}

}  // namespace tb
