/*
 * Turns a tenant code and file name into an open database. tenantDataFolder finds the directory,
 * and openDatabaseAt creates it and opens the file, wrapping errors in the caller's messages.
 * openTenantDatabase chains the two and stops at the first error.
 */
#include "storage/tenant_database.h"

#include "platform/user_dirs.h"
#include "storage/tenant_local_paths.h"
#include "support/errors.h"

namespace tb {

Result<std::filesystem::path> tenantDataFolder(std::string_view tenantCode) {
  auto configDir = userConfigDir();
  if (!configDir.ok()) return errorf("locate user config directory: %w", configDir.error());
  return tenantDataDirectory(configDir.value(), tenantCode);
}

Result<SqliteDatabase> openTenantDatabase(std::string_view tenantCode, std::string_view fileName,
                                          const TenantDatabaseMessages& messages) {
  auto dataDir = tenantDataFolder(tenantCode);
  if (!dataDir.ok()) return dataDir.error();
  return openDatabaseAt(*dataDir / std::string(fileName), messages);
}

Result<SqliteDatabase> openDatabaseAt(const std::filesystem::path& path,
                                      const TenantDatabaseMessages& messages) {
  // The folder must come first: SQLite creates a missing database file but not its parent
  // directories.
  if (auto made = createDatabaseDirectory(path.parent_path()); !made.ok()) {
    return errorf(messages.createDirectory, made.error());
  }
  auto db = SqliteDatabase::open(path);
  if (!db.ok()) return errorf(messages.openDatabase, db.error());
  return db;
}

}  // namespace tb
