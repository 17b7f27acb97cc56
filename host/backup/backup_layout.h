#pragma once
// What a backup holds: top-level names in the tenant data folder and in the archive, which
// are the same. Everything else in the data folder (the web view profile, snapshots, other
// tenants' folders under the platform tenant, lock and work files) is left out and never
// replaced by a restore.

#include <array>
#include <string_view>

#include "storage/managed_paths.h"

namespace tb {

inline constexpr std::array<std::string_view, 4> kBackupDatabases = {"customers.db", "products.db",
                                                                     "documents.db", "orders.db"};
inline constexpr std::array<std::string_view, 2> kBackupAssetFolders = {managedAssetRootName,
                                                                        legacyAssetRootName};
inline constexpr std::string_view kBackupWindowState = "window-state.json";
// The interface's stored keys as the page handed them over; after a restore the file waits in
// the data folder until the page takes it.
inline constexpr std::string_view kBackupInterfaceKeys = "interface-keys.json";
// Files SQLite keeps beside a database; a restore moves them aside with the database.
inline constexpr std::array<std::string_view, 3> kDatabaseSideFiles = {"-journal", "-wal", "-shm"};

// Snapshots live here, inside the data folder.
inline constexpr std::string_view kSnapshotFolder = "snapshots";

}  // namespace tb
