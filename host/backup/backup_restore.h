#pragma once
// Restoring a verified backup into a tenant's data folder. The current data is kept as a
// snapshot first; then the replaced entries are moved aside and the restored ones moved in,
// with a marker file naming the step, so that a crash is rolled back (while moving aside) or
// finished (while moving in) by finishInterruptedRestore at the next start.
// The caller holds the tenant's process lock exclusively and has closed its stores.

#include <filesystem>
#include <string>
#include <string_view>

#include "backup/backup_create.h"
#include "backup/backup_manifest.h"
#include "support/result.h"

namespace tb {

inline constexpr std::string_view kRestoreMarker = "restore-in-progress.json";

struct RestoreRequest {
  std::filesystem::path archive;
  std::filesystem::path dataFolder;
  std::string tenantCode;
  std::string programVersion;  // recorded in the snapshot of the replaced data
};

struct RestoreOutcome {
  BackupManifest manifest;
  std::filesystem::path snapshot;  // empty when there was no data to keep
};

// Verification failures leave the data folder as it was (and no snapshot).
Result<RestoreOutcome> restoreBackup(const RestoreRequest& request, const BackupProgressFn& progress = nullptr);

// What the last start found.
enum class RestoreRecovery { nothing, rolledBack, finished };

// Rolls back or finishes an interrupted restore and removes work folders left by crashed
// backups and restores. Caller holds the lock exclusively.
Result<RestoreRecovery> finishInterruptedRestore(const std::filesystem::path& dataFolder);

}  // namespace tb
