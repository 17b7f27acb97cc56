#pragma once
// Opening a store's database file in the tenant data directory: find the user configuration
// folder, build the tenant path, create the folder (0755), open the file.

#include <filesystem>
#include <string_view>

#include "storage/sqlite_database.h"
#include "support/result.h"

namespace tb {

struct TenantDatabaseMessages {
  std::string_view createDirectory;  // e.g. "create customer data directory: %w"
  std::string_view openDatabase;     // e.g. "open customer database: %w"
};

// The tenant's data directory inside the user configuration folder (not created here).
Result<std::filesystem::path> tenantDataFolder(std::string_view tenantCode);

// Creates the folder of `path` (0755) and opens the file.
Result<SqliteDatabase> openDatabaseAt(const std::filesystem::path& path,
                                      const TenantDatabaseMessages& messages);

Result<SqliteDatabase> openTenantDatabase(std::string_view tenantCode, std::string_view fileName,
                                          const TenantDatabaseMessages& messages);

}  // namespace tb
