/*
 * Builds the per-tenant paths below the user configuration directory. tenantDataDirectory checks
 * the tenant code and the resulting path, and the web view and window state paths are derived from
 * its result, so they inherit its errors. Only defaultWebviewUserDataPath looks up the
 * configuration directory itself and touches the disk.
 */
#include "storage/tenant_local_paths.h"

#include "config/brand.h"
#include "platform/user_dirs.h"
#include "support/clean_path.h"
#include "support/errors.h"
#include "support/files.h"

namespace tb {

namespace {

constexpr std::string_view kProductFolder = "TarnwickBox";
constexpr std::string_view kReservedTenantCode = "tarnwick-box";

// Joins and cleans, so "a/" + "b" and "a" + "b" give the same path.
Path joinClean(const Path& base, std::string_view element) {
  return Path(cleanPath(base.string() + "/" + std::string(element)));
}

}  // namespace

Result<Path> tenantDataDirectory(const Path& userConfigDir, std::string_view tenantCode) {
  if (userConfigDir.empty()) return Error{"user config directory is empty"};
  const Path product = joinClean(userConfigDir, kProductFolder);
  // The default tenant lives in the product folder itself, not below "tenants", and is answered
  // before the pattern check.
  if (tenantCode == kDefaultTenantCode) return product;
  if (!matchesTenantCodePattern(tenantCode) || tenantCode == kReservedTenantCode) {
    return Error{"invalid tenant code for local data path"};
  }
  // A second guard, independent of the code check above: the folder must be a direct
  // child of the tenants folder.
  const Path base = joinClean(product, "tenants");
  const Path path = joinClean(base, tenantCode);
  const Path relative = path.lexically_relative(base);
  // For the code "acme" the relative path must be exactly "acme". A code that cleaning has altered
  // no longer equals it and is refused.
  if (relative.empty() || relative.is_absolute() || relative.string() != tenantCode) {
    return Error{"unsafe tenant local data path"};
  }
  return path;
}

Result<Path> webviewUserDataPath(const Path& userConfigDir, std::string_view tenantCode) {
  if (tenantCode == kDefaultTenantCode) return Path();
  auto directory = tenantDataDirectory(userConfigDir, tenantCode);
  if (!directory.ok()) return directory;
  return directory.value() / "webview";
}

// Unlike the web view path, this one is never empty on success: the default tenant's file sits
// directly in the product folder.
Result<Path> windowStatePath(const Path& userConfigDir, std::string_view tenantCode) {
  auto directory = tenantDataDirectory(userConfigDir, tenantCode);
  if (!directory.ok()) return directory;
  return directory.value() / "window-state.json";
}

Result<Path> defaultWebviewUserDataPath(std::string_view tenantCode) {
  // Returning here keeps the empty path from reaching createDirectories, and the default tenant
  // needs no configuration directory lookup.
  if (tenantCode == kDefaultTenantCode) return Path();
  auto configDir = userConfigDir();
  if (!configDir.ok()) return errorf("locate user config directory: %w", configDir.error());
  auto path = webviewUserDataPath(configDir.value(), tenantCode);
  if (!path.ok()) return path;
  if (auto made = createDirectories(path.value(), std::filesystem::perms::owner_all); !made.ok()) {
    return errorf("create tenant WebView directory: %w", made.error());
  }
  return path;
}

}  // namespace tb
