#pragma once
// The records the backup operations hand to the interface.

#include <cstdint>
#include <string>

#include "backup/backup_snapshots.h"
#include "support/json.h"

namespace tb {

struct BackupSaved {
  std::string path;  // empty: the user cancelled
  std::int64_t files = 0;
  std::int64_t bytes = 0;
  std::string createdAt;
};

struct BackupDownload {
  std::string downloadId;  // fetched once at /download/{id}
  std::string fileName;
};

struct BackupRestored {
  bool restored = false;  // false: the user cancelled
  std::string createdAt;
  std::string programVersion;
  std::string snapshotId;  // the kept current data; empty when there was none
};

struct BackupProgressView {
  bool active = false;
  std::string phase;  // "backup" or "restore"
  std::int64_t filesDone = 0, filesTotal = 0, bytesDone = 0, bytesTotal = 0;
};

Json toJson(const BackupSaved& saved);
Json toJson(const BackupDownload& download);
Json toJson(const BackupRestored& restored);
Json toJson(const BackupProgressView& progress);
Json toJson(const SnapshotInfo& snapshot);

}  // namespace tb
