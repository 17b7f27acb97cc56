#pragma once
// The update service: checks the signed manifest, downloads the new program into the cache
// and hands it to the apply helper.
// Thread safety: Check, Download and Apply may run at the same time; `mu_` guards only the
// verified manifest and the staged path and is never held during network or file work.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "config/brand.h"
#include "support/json.h"
#include "support/result.h"
#include "update/update_config.h"
#include "update/update_http.h"
#include "update/update_manifest.h"
#include "update/update_route.h"

namespace tb {

inline constexpr std::chrono::seconds kManifestTimeout{20};
inline constexpr std::chrono::seconds kDownloadTimeout{1200};
inline constexpr char kStagedFileName[] = "tarnwick-box-update";

struct UpdateCheckResult {
  std::string currentVersion;
  std::string latestVersion;
  bool available = false;
  bool mandatory = false;
  std::string publishedAt;
  std::int64_t downloadSize = 0;
  OptionalList<std::string> releaseNotes;
  // The system's package manager updates this install, not the program (update_route.h).
  bool packageManaged = false;
};

struct UpdateReadyResult {
  std::string version;
  std::int64_t size = 0;
};

Json toJson(const UpdateCheckResult& result);
Json toJson(const UpdateReadyResult& result);

// Everything a service is built from (fixed for its lifetime).
struct UpdateServiceOptions {
  std::string currentVersion;
  std::string expectedChannel;
  std::string expectedDownloadPrefix;
  std::string manifestURL;
  std::string publicKey;
  std::vector<std::string> allowedHosts;
  UpdateHttpClient client;
  UpdateHttpClient downloadClient;
  std::filesystem::path cacheDirectory;
  std::optional<Error> configurationError;
  // Who updates the running install; unset: the program itself.
  std::function<UpdateRoute()> installRoute;
};

// The options for `brand` from `settings`; a settings problem is kept as the configuration
// error. `cacheRoot` is the user cache folder.
UpdateServiceOptions updateServiceOptions(const UpdateSettings& settings, const BrandConfig& brand,
                                          const std::filesystem::path& cacheRoot);

// Streams `url` into `destination` + ".part" while hashing, then renames it into place.
// Errors: "更新程序大小超出允许范围", "下载更新失败: %w", "更新下载返回状态 %d",
// "更新程序大小与清单不一致", "创建更新文件失败: %w", "写入更新文件失败",
// "更新程序完整性校验失败", "保存更新程序失败: %w". No part file is left behind.
Status downloadAndVerifyUpdate(std::stop_token stop, const UpdateHttpClient& client, const std::string& url,
                               const std::filesystem::path& destination, std::int64_t expectedSize,
                               std::int64_t sizeLimit, std::string_view expectedSha256);

class UpdateService {
 public:
  explicit UpdateService(UpdateServiceOptions options);

  Result<UpdateCheckResult> check(std::stop_token stop);
  // Refuses an install the package manager updates (kPackageManagerUpdateMessage).
  Result<UpdateReadyResult> download(std::stop_token stop);
  // Starts the helper for the running program and signals every window to close.
  Status apply();
  // Apply for a given program and starter process (the running one in Apply).
  Status applyTo(const std::filesystem::path& executable, std::int64_t pid);

  const UpdateServiceOptions& options() const { return options_; }

 private:
  bool packageManaged() const;

  UpdateServiceOptions options_;
  std::mutex mu_;
  std::optional<UpdateManifest> manifest_;
  std::filesystem::path staged_;
};

std::unique_ptr<UpdateService> newDefaultUpdateService(const BrandConfig& brand);

}  // namespace tb
