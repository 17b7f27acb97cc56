/*
 * Fetches a manifest describing a newer program, downloads that program and hands it to the helper
 * that installs it. The calls build on each other: check stores the manifest, download needs it
 * and stores the path of the finished file, and apply needs both. These two values are the only
 * state that changes after construction; they are copied out under the mutex, so slow work runs on
 * local copies. The options are fixed, and a configuration problem found while building them is
 * returned by check, download and apply before they do anything else.
 */
#include "update/updater.h"

#include "platform/process_start.h"
#include "platform/user_dirs.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/text_trim.h"
#include "support/utf8.h"
#include "update/update_apply.h"
#include "update/update_process.h"
#include "update/update_url.h"
#include "update/update_version.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// What the download writes while it streams: the part file, its hash and its length.
struct PartFile {
  fs::path path;
  std::optional<OutputFile> file;
  std::optional<Error> openError;
  Sha256 hash;
  std::int64_t written = 0;

  // Lets go of the file before removing its path, since some systems refuse to delete an open
  // file. The removal result is ignored, so this also works when no part file was ever created.
  void discard() {
    file.reset();
    std::error_code ec;
    fs::remove(path, ec);
  }
};

// Called from a callback that can only answer yes or no, so the reason for a failure is left in
// openError for the caller to return later.
bool openPart(PartFile& part, const fs::path& destination) {
  if (Status folder = createDirectories(destination.parent_path(), fs::perms::owner_all); !folder.ok()) {
    part.openError = folder.error();
    return false;
  }
  std::error_code ec;
  // Clears a part file left by an interrupted download, so that the new one starts from nothing.
  fs::remove(part.path, ec);
  Result<OutputFile> file = OutputFile::create(part.path, 0600, false);
  if (!file.ok()) {
    part.openError = errorf("创建更新文件失败: %w", file.error());
    return false;
  }
  part.file.emplace(std::move(file).value());
  return true;
}

}  // namespace

// The keys are written out here, so renaming a C++ field does not change what the receiver of the
// JSON reads.
Json toJson(const UpdateCheckResult& r) {
  Json json = Json::object();
  json["currentVersion"] = r.currentVersion;
  json["latestVersion"] = r.latestVersion;
  json["available"] = r.available;
  json["mandatory"] = r.mandatory;
  json["publishedAt"] = r.publishedAt;
  json["downloadSize"] = r.downloadSize;
  json["releaseNotes"] = listToJson(r.releaseNotes, [](const std::string& note) { return Json(note); });
  json["packageManaged"] = r.packageManaged;
  return json;
}

Json toJson(const UpdateReadyResult& r) {
  Json json = Json::object();
  json["version"] = r.version;
  json["size"] = r.size;
  return json;
}

// The tenant code goes into both the expected download prefix and the cache folder, so brands with
// different codes do not share staged files.
UpdateServiceOptions updateServiceOptions(const UpdateSettings& settings, const BrandConfig& brand,
                                          const fs::path& cacheRoot) {
  UpdateServiceOptions o;
  const std::string tenant = updateTenantCode(brand);
  o.currentVersion = settings.appVersion;
  o.expectedChannel = brand.updateChannel;
  o.expectedDownloadPrefix = downloadPrefixFor(settings.updateHost, tenant);
  o.manifestURL = settings.manifestURL;
  o.publicKey = settings.publicKey;
  o.allowedHosts = splitAllowedHosts(settings.allowedHosts);
  o.client = newUpdateHTTPClient(o.allowedHosts, kManifestTimeout);
  o.downloadClient = newUpdateHTTPClient(o.allowedHosts, kDownloadTimeout);
  o.cacheDirectory = cacheRoot / "tarnwick-box" / "updates" / tenant;
  // The function has no error result, so the problem travels inside the options. The other fields
  // are filled in regardless.
  if (Status valid = validateCompiledUpdateConfig(settings, brand); !valid.ok()) {
    o.configurationError = valid.error();
  }
  return o;
}

std::unique_ptr<UpdateService> newDefaultUpdateService(const BrandConfig& brand) {
  UpdateServiceOptions options = updateServiceOptions(compiledUpdateSettings(), brand, userCacheDir());
  // Asked again on every call instead of being stored once, so the answer follows the executable's
  // path at that moment.
  options.installRoute = [] {
    Result<fs::path> executable = runningExecutablePath();
    // Not found: the program's own update, whose apply step reports it.
    return executable.ok() ? installUpdateRoute(*executable) : UpdateRoute::selfUpdate;
  };
  return std::make_unique<UpdateService>(std::move(options));
}

UpdateService::UpdateService(UpdateServiceOptions options) : options_(std::move(options)) {}

bool UpdateService::packageManaged() const {
  return options_.installRoute && options_.installRoute() == UpdateRoute::packageManager;
}

Result<UpdateCheckResult> UpdateService::check(std::stop_token stop) {
  if (options_.configurationError) return *options_.configurationError;
  if (trimSpace(options_.publicKey).empty()) return Error{"自动更新尚未配置发布公钥"};
  if (Status url = validateHTTPSURL(options_.manifestURL, options_.allowedHosts); !url.ok()) {
    return errorf("更新清单地址无效: %w", url.error());
  }
  HttpRequest request;
  request.url = options_.manifestURL;
  request.stop = stop;
  request.maxBodyBytes = kMaxManifestBytes + 1;
  HttpReply reply = updateGet(options_.client, std::move(request));
  // These two stages are tested before the status, because a request that failed there has no
  // usable status. A failed read is tested after it, so a bad status is reported in preference to
  // a broken body.
  if (reply.stage == HttpReply::Stage::create || reply.stage == HttpReply::Stage::send) {
    return errorf("连接更新服务器失败: %w", reply.error);
  }
  if (reply.status != 200) return errorf("更新服务器返回状态 %d", reply.status);
  if (reply.stage == HttpReply::Stage::read) return errorf("读取更新清单失败: %w", reply.error);

  ManifestExpectations expected{options_.currentVersion, options_.publicKey, options_.expectedChannel,
                                options_.allowedHosts, options_.expectedDownloadPrefix};
  Result<UpdateManifest> manifest = parseAndVerifyManifestForChannel(reply.body, expected);
  if (!manifest.ok()) return manifest.error();

  UpdateCheckResult result;
  result.currentVersion = options_.currentVersion;
  result.latestVersion = manifest->version;
  // The two flags are independent. With 1.2.0 running, a manifest for 1.5.0 makes the update
  // available; a minimum supported version of 1.3.0 also makes it mandatory, even if the
  // manifest's own flag is false.
  result.available = compareVersions(manifest->version, options_.currentVersion).value() > 0;
  result.mandatory = manifest->mandatory ||
                     compareVersions(options_.currentVersion, manifest->minimumSupportedVersion).value() < 0;
  result.publishedAt = manifest->publishedAt;
  result.downloadSize = manifest->size;
  result.releaseNotes = manifest->releaseNotes;
  result.packageManaged = packageManaged();

  // Only a successful check gets here; a failed one keeps the earlier manifest and staged path.
  // Both change under one lock, and clearing the path means apply needs a new download after every
  // successful check, even for the same version. The result is filled in above because the
  // manifest is moved from here.
  std::lock_guard<std::mutex> lock(mu_);
  manifest_ = std::move(manifest).value();
  staged_.clear();
  return result;
}

Status downloadAndVerifyUpdate(std::stop_token stop, const UpdateHttpClient& client, const std::string& url,
                               const fs::path& destination, std::int64_t expectedSize, std::int64_t sizeLimit,
                               std::string_view expectedSha256) {
  // Also keeps the cast to an unsigned size below valid, and ensures that an empty file can never
  // match the expected size.
  if (expectedSize < 1 || expectedSize > sizeLimit) return Error{"更新程序大小超出允许范围"};
  PartFile part;
  part.path = destination.string() + ".part";
  bool lengthDiffers = false;
  HttpRequest request;
  request.url = url;
  request.stop = stop;
  // One byte of slack lets a body that is too long show itself: for an expected 1000 bytes, 1001
  // may arrive and fail the length comparison instead of passing as exactly 1000.
  request.maxBodyBytes = static_cast<std::size_t>(expectedSize) + 1;
  // The part file is opened only for a 200 reply whose length can be right. A length below 1
  // counts as not announced and is left to the count of written bytes.
  request.acceptBody = [&](long status, std::int64_t length) {
    if (status != 200) return false;
    lengthDiffers = length >= 1 && length != expectedSize;
    return !lengthDiffers && openPart(part, destination);
  };
  // Hash and count advance only after a successful write, so they describe what went into the
  // file.
  request.sink = [&part](std::string_view bytes) {
    if (!part.file || !part.file->write(bytes).ok()) return false;
    part.hash.update(bytes);
    part.written += static_cast<std::int64_t>(bytes.size());
    return true;
  };
  HttpReply reply = updateGet(client, std::move(request));
  if (reply.stage == HttpReply::Stage::create) {
    part.discard();
    return reply.error;
  }
  if (reply.stage == HttpReply::Stage::send) {
    part.discard();
    return errorf("下载更新失败: %w", reply.error);
  }
  if (reply.status != 200) {
    part.discard();
    return errorf("更新下载返回状态 %d", reply.status);
  }
  // The precise causes, wrong length and failed open, come before the general write error further
  // down, which would otherwise hide them.
  if (lengthDiffers || (reply.contentLength >= 1 && reply.contentLength != expectedSize)) {
    part.discard();
    return Error{"更新程序大小与清单不一致"};
  }
  if (part.openError) {
    part.discard();
    return *part.openError;
  }
  // With no body the file may not be open yet. Creating it here lets the normal checks run, and
  // the length check then rejects 0 written bytes.
  if (!part.file && !openPart(part, destination)) return *part.openError;  // empty body
  // Closed before the result is judged, as a write error may only surface on closing, and the file
  // must be closed before it is renamed.
  const bool closed = part.file->close().ok();
  if (reply.stage == HttpReply::Stage::read || !closed) {
    part.discard();
    return Error{"写入更新文件失败"};
  }
  if (part.written != expectedSize) {
    part.discard();
    return Error{"更新程序大小与清单不一致"};
  }
  // Ignores letter case, so the expected hash may use upper or lower case hex digits.
  if (!equalFold(part.hash.finishHex(), expectedSha256)) {
    part.discard();
    return Error{"更新程序完整性校验失败"};
  }
  std::error_code ec;
  // An absent old file is no error: the rename sets ec anew, so it alone decides the outcome.
  // Until this point an earlier finished file is left untouched.
  fs::remove(destination, ec);
  fs::rename(part.path, destination, ec);
  if (ec) {
    part.discard();
    return errorf("保存更新程序失败: %w", Error{ec.message()});
  }
  return okStatus();
}

Result<UpdateReadyResult> UpdateService::download(std::stop_token stop) {
  if (options_.configurationError) return *options_.configurationError;
  std::optional<UpdateManifest> manifest;
  {
    // Copied in a short scope so the lock is free during the transfer and check can run meanwhile.
    std::lock_guard<std::mutex> lock(mu_);
    manifest = manifest_;
  }
  if (!manifest) return Error{"请先检查更新"};
  if (packageManaged()) return Error{std::string(kPackageManagerUpdateMessage)};
  const fs::path folder = options_.cacheDirectory / manifest->version;
  if (Status created = createDirectories(folder, fs::perms::owner_all); !created.ok()) {
    return errorf("创建更新缓存失败: %w", created.error());
  }
  const fs::path destination = folder / kStagedFileName;
  if (Status downloaded = downloadAndVerifyUpdate(stop, options_.downloadClient, manifest->downloadUrl,
                                                  destination, manifest->size, kMaxUpdateBytes, manifest->sha256);
      !downloaded.ok()) {
    return downloaded.error();
  }
  // Reached only once the file has passed its checks and has its final name, so staged_ never
  // points to a part file.
  std::lock_guard<std::mutex> lock(mu_);
  staged_ = destination;
  return UpdateReadyResult{manifest->version, manifest->size};
}

Status UpdateService::apply() {
  if (options_.configurationError) return *options_.configurationError;
  {
    // Tested here as well as in applyTo, so a missing download is reported ahead of a failure to
    // find the program. The scope must end before applyTo runs: it locks the same mutex, which is
    // not recursive.
    std::lock_guard<std::mutex> lock(mu_);
    if (!manifest_ || staged_.empty()) return Error{"更新尚未下载完成"};
  }
  Result<fs::path> executable = runningExecutablePath();
  if (!executable.ok()) return errorf("定位当前程序失败: %w", executable.error());
  return applyTo(*executable, currentProcessId());
}

Status UpdateService::applyTo(const fs::path& executable, std::int64_t pid) {
  if (options_.configurationError) return *options_.configurationError;
  std::optional<UpdateManifest> manifest;
  fs::path staged;
  {
    // Reads both values under one lock and tests them again, because applyTo can be called
    // directly and a check may have cleared the path since apply looked.
    std::lock_guard<std::mutex> lock(mu_);
    manifest = manifest_;
    staged = staged_;
  }
  if (!manifest || staged.empty()) return Error{"更新尚未下载完成"};
  return startApplyHelper(executable, staged, manifest->size, manifest->sha256, pid);
}

}  // namespace tb
