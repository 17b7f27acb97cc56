/*
 * Opens a tenant's database in dependent steps: find the data directory, create it, then open the
 * file inside it. The first failure ends the call.
 */
#include "tenant_database.h"

#include "support/errors.h"
#include "tenant_local_paths.h"
#include "user_dirs.h"

namespace tb {

Result<SqliteDatabase> openTenantDatabase(std::string_view tenantCode, std::string_view fileName,
                                          const TenantDatabaseMessages& messages) {
  auto configDir = userConfigDir();
  if (!configDir.ok()) return errorf("locate user config directory: %w", configDir.error());
  auto dataDir = tenantDataDirectory(configDir.value(), tenantCode);
  // Passed on unwrapped, unlike the other failures, which gain a fixed or caller-supplied message.
  if (!dataDir.ok()) return dataDir.error();
  if (auto made = createDatabaseDirectory(dataDir.value()); !made.ok()) {
    return errorf(messages.createDirectory, made.error());
  }
  auto db = SqliteDatabase::open(dataDir.value() / std::string(fileName));
  if (!db.ok()) return errorf(messages.openDatabase, db.error());
  return db;
}

}  // namespace tb
