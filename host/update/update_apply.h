#pragma once
// The apply side of the self-update: starting the helper from the running program, and the
// helper's own work (wait for the starter to end, swap the executable keeping a ".previous"
// copy, start the new version and wait for its health file, restore on failure).
// Thread safety: each function is used by one thread; they share nothing.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/process_start.h"
#include "support/result.h"

namespace tb {

struct UpdateApplyRequest {
  std::string target;
  std::string staged;
  std::string health;
  std::int64_t size = 0;
  std::string sha256;
  std::int64_t pid = 0;
};

struct ParsedApplyRequest {
  bool present = false;  // the bare "--tarnwick-apply-update" flag was given
  UpdateApplyRequest request;
};

// Reads the helper's flags; validates only when the bare flag is present. Errors:
// "更新助手参数无效", foreignProgramRefusal() (update_process.h). `tempDir` bounds the health path.
Result<ParsedApplyRequest> parseUpdateApplyRequest(const Arguments& args, std::string_view tempDir);

// How long the helper waits; the product's values by default.
struct UpdateHelperTimings {
  std::chrono::milliseconds starterExit{60000};
  std::chrono::milliseconds installLimit{30000};
  std::chrono::milliseconds restoreLimit{10000};
  std::chrono::milliseconds retryPause{250};
  std::chrono::milliseconds healthLimit{300000};
  std::chrono::milliseconds healthPoll{150};
};

// `beforeReplace` runs once the starter has ended and before the executable is touched (the
// snapshot of the user's data); when it fails the update stops there, the old program is started
// again and the error is returned as "备份当前数据失败，未应用更新: %w".
using BeforeReplace = std::function<Status()>;
Status runUpdateHelper(const UpdateApplyRequest& request, const UpdateHelperTimings& timings = {},
                       const BeforeReplace& beforeReplace = nullptr);

using LaunchFunction = std::function<Status(const std::filesystem::path& target)>;
Status replaceExecutable(const std::filesystem::path& target, const std::filesystem::path& staged,
                         std::int64_t size, std::string_view sha256, const LaunchFunction& launch,
                         const UpdateHelperTimings& timings = {});
Status atomicReplaceFileWithRetry(const std::filesystem::path& replaced, const std::filesystem::path& replacement,
                                  const std::filesystem::path& backup, std::chrono::milliseconds limit,
                                  std::chrono::milliseconds pause);
// Starts `target` with "--update-health=" + health and waits for the file to hold exactly
// "ok". Errors: the start error, "新版本启动确认超时" (the process is killed),
// "新版本在启动确认前退出: %w".
Status launchAndWaitForHealth(const std::filesystem::path& target, const std::filesystem::path& health,
                              const UpdateHelperTimings& timings = {});

// From the running program: copies the staged file next to `executable`, copies the program
// itself into a fresh helper folder, starts it as the helper and signals every window to close.
Status startApplyHelper(const std::filesystem::path& executable, const std::filesystem::path& staged,
                        std::int64_t size, std::string_view sha256, std::int64_t pid);

}  // namespace tb
