/*
 * Writes full backups into a folder inside the data folder, thins them out per reason, and finds
 * them again by file name. The name is the only index: its time stamp and reason decide sorting,
 * pruning and lookup, so takeSnapshot and snapshotNamePattern must agree on its form. Listing
 * reads each archive's manifest through inspectBackup, while pruning goes by names alone.
 */
#include "backup/backup_snapshots.h"

#include <algorithm>
#include <map>

#include <re2/re2.h>

#include "backup/backup_layout.h"
#include "backup/backup_verify.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/timestamps.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

const RE2& snapshotNamePattern() {
  // Eight digits, T and nine digits give every stamp the same width, which is what lets plain
  // string order stand for time order.
  static const RE2 pattern("snapshot-([0-9]{8}T[0-9]{9})-(update|restore)\\.zip");
  return pattern;
}

std::string compactUtcNow() { return formatCompactUtcMillis(nowUtc()); }

// Snapshot files of one reason, oldest first (the names sort by time).
std::vector<fs::path> snapshotsOf(const fs::path& folder, std::string_view reason) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string stamp, kind;
    if (RE2::FullMatch(it->path().filename().string(), snapshotNamePattern(), &stamp, &kind) && kind == reason) {
      found.push_back(it->path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

void pruneSnapshots(const fs::path& folder, std::string_view reason, const fs::path& keep) {
  std::vector<fs::path> all = snapshotsOf(folder, reason);
  std::error_code ec;
  // With five snapshots and kSnapshotsKept at 3, indexes 0 and 1 go; with three or fewer the loop
  // does not run. Adding on the left avoids an unsigned subtraction that would wrap below zero.
  for (std::size_t i = 0; i + kSnapshotsKept < all.size(); ++i) {
    if (all[i] != keep) fs::remove(all[i], ec);
  }
}

}  // namespace

Result<fs::path> takeSnapshot(const BackupSource& source, std::string_view reason, const fs::path& keep) {
  const fs::path folder = source.dataFolder / std::string(kSnapshotFolder);
  if (Status made = createDirectories(folder, fs::perms::owner_all); !made.ok()) return made.error();
  fs::path target = folder / ("snapshot-" + compactUtcNow() + "-" + std::string(reason) + ".zip");
  Result<BackupManifest> written = writeBackup(source, target);
  if (!written.ok()) return written.error();
  // Pruning waits for a successful write, so a failed backup costs no older snapshot.
  pruneSnapshots(folder, reason, keep);
  return target;
}

Result<std::vector<SnapshotInfo>> listSnapshots(const fs::path& dataFolder, std::string_view tenantCode) {
  std::vector<SnapshotInfo> out;
  const fs::path folder = dataFolder / std::string(kSnapshotFolder);
  for (std::string_view reason : {"update", "restore"}) {
    for (const fs::path& path : snapshotsOf(folder, reason)) {
      Result<BackupManifest> manifest = inspectBackup(path, tenantCode);
      if (!manifest.ok()) continue;
      std::error_code ec;
      const auto size = fs::file_size(path, ec);
      out.push_back({path.filename().string(), std::string(reason), manifest->createdAt, manifest->programVersion,
                     ec ? 0 : static_cast<std::int64_t>(size)});
    }
  }
  std::sort(out.begin(), out.end(), [](const SnapshotInfo& a, const SnapshotInfo& b) {
    // The names carry a fixed-width time after "snapshot-".
    return a.id.substr(9) > b.id.substr(9);
  });
  return out;
}

Result<fs::path> snapshotPath(const fs::path& dataFolder, std::string_view id) {
  // The full match admits no path separator, so the id cannot name a file outside the snapshot
  // folder.
  if (!RE2::FullMatch(std::string(id), snapshotNamePattern())) return Error{"snapshot not found"};
  const fs::path path = dataFolder / std::string(kSnapshotFolder) / std::string(id);
  std::error_code ec;
  // symlink_status does not follow links, so a link bearing a snapshot name is reported as not
  // found.
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return Error{"snapshot not found"};
  return path;
}

}  // namespace tb
