#pragma once
// Writing a backup of one tenant's data folder: the databases through SQLite's online backup,
// the managed asset folders, the window-state file and the interface's keys, then
// manifest.json with every file's size and SHA-256.
// Thread safety: one call at a time per target file; other processes may keep writing the
// databases meanwhile.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "backup/backup_manifest.h"
#include "support/result.h"

namespace tb {

struct BackupSource {
  std::filesystem::path dataFolder;
  std::string tenantCode;
  std::string programVersion;
  // JSON text the page handed over; empty: a pending restored key file is kept instead.
  std::string interfaceKeys;
};

struct BackupProgress {
  std::int64_t filesDone = 0, filesTotal = 0;
  std::int64_t bytesDone = 0, bytesTotal = 0;
};
using BackupProgressFn = std::function<void(const BackupProgress&)>;

// Writes the archive to a temporary file beside `target` and renames it over `target` once it
// is complete and on disk; on failure nothing is left behind. Errors are those of the steps,
// wrapped as "write backup: %w" where the step's own text does not say so.
Result<BackupManifest> writeBackup(const BackupSource& source, const std::filesystem::path& target,
                                   const BackupProgressFn& progress = nullptr);

// "塔文盒子备份-2026-12-16.zip" for the brand's Chinese name and today's local date.
std::string backupFileName(std::string_view brandNameZh);

}  // namespace tb
