#pragma once
// Verifying a backup before anything of the current data is touched: the archive's entries
// (regular files with plain relative paths only), its manifest, every file's size and
// SHA-256, the free space, the tenant, and every database's integrity and opening with the
// stores' own code. Extraction goes into a staging folder that the caller owns.
// Thread safety: one call at a time per staging folder.

#include <cstdint>
#include <filesystem>
#include <string>

#include "backup/backup_create.h"
#include "backup/backup_manifest.h"
#include "support/result.h"

namespace tb {

struct RestoreTarget {
  std::string tenantCode;
  std::filesystem::path dataFolder;  // where the data will live; asset paths are moved here
};

// Reads the headers and the manifest only: entry kinds and paths, the tenant, the declared
// sizes against the free space at `freeSpaceAt` (when given), the manifest against the
// entries. Cheap on large archives (the data is skipped).
Result<BackupManifest> inspectBackup(const std::filesystem::path& archive, std::string_view tenantCode,
                                     const std::filesystem::path& freeSpaceAt = {});

// inspectBackup with the free space of `staging`'s file system, then every file extracted into
// `staging` (which must be empty) with its size and hash checked, then the databases checked
// and their asset paths moved to `target.dataFolder`. On error the staging folder may hold
// part of the files; the caller removes it.
Result<BackupManifest> extractVerifiedBackup(const std::filesystem::path& archive,
                                             const std::filesystem::path& staging,
                                             const RestoreTarget& target,
                                             const BackupProgressFn& progress = nullptr);

// Streams the archive and checks every size and hash without writing anything.
Result<BackupManifest> verifyBackupInPlace(const std::filesystem::path& archive, std::string_view tenantCode);

}  // namespace tb
