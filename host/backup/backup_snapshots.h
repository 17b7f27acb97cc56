#pragma once
// Automatic snapshots of a tenant's data: full backups kept in the data folder's "snapshots"
// folder, taken before an update is applied and before a restore replaces the data. The
// newest three of each reason are kept.
// Thread safety: one writer per data folder at a time (the callers hold the tenant lock or
// are the only process that applies the update).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "backup/backup_create.h"
#include "support/result.h"

namespace tb {

inline constexpr std::size_t kSnapshotsKept = 3;

// "update" before an update is applied, "restore" before a restore replaces the data. Older
// ones of the same reason beyond the newest three are removed, except `keep` (the snapshot
// being restored).
Result<std::filesystem::path> takeSnapshot(const BackupSource& source, std::string_view reason,
                                           const std::filesystem::path& keep = {});

struct SnapshotInfo {
  std::string id;  // the file name
  std::string reason;
  std::string createdAt;
  std::string programVersion;
  std::int64_t size = 0;
};

// Newest first. Files that are not readable snapshots are left out.
Result<std::vector<SnapshotInfo>> listSnapshots(const std::filesystem::path& dataFolder,
                                                std::string_view tenantCode);

// The snapshot's file for an id from listSnapshots. Error: "snapshot not found".
Result<std::filesystem::path> snapshotPath(const std::filesystem::path& dataFolder, std::string_view id);

}  // namespace tb
