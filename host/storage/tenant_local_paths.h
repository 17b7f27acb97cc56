#pragma once
// Where each tenant's files live. Paths are built, never created, except the web view
// profile folder of defaultWebviewUserDataPath.

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace tb {

using Path = std::filesystem::path;

Result<Path> tenantDataDirectory(const Path& userConfigDir, std::string_view tenantCode);
// Empty path for the default tenant.
Result<Path> webviewUserDataPath(const Path& userConfigDir, std::string_view tenantCode);
Result<Path> windowStatePath(const Path& userConfigDir, std::string_view tenantCode);
// Finds the user configuration directory, then creates the tenant's profile folder (0700).
Result<Path> defaultWebviewUserDataPath(std::string_view tenantCode);

}  // namespace tb
