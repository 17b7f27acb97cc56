/*
 * Parses the backup and restore options, runs the chosen command and takes the snapshot that
 * precedes an update. Parsing yields a command with an absolute file path, and running it prints
 * one result line or one error line and returns the exit status. Tenant data is locked first in
 * each case: backup and snapshot go through enterTenantData, which also completes an interrupted
 * restore, while a restore insists on the exclusive lock.
 */
#include "backup/backup_command.h"

#include <ostream>

#include "backup/backup_create.h"
#include "backup/backup_restore.h"
#include "backup/backup_snapshots.h"
#include "storage/tenant_database.h"
#include "support/errors.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// substr stops at the end of the text, so an argument shorter than the prefix compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

int fail(std::ostream& err, const Error& error) {
  err << "Error: " << error.message << '\n' << std::flush;
  return kBackupCommandFailureStatus;
}

// Counts in decimal megabytes: 2,500,000 bytes gives "2.5 MB".
std::string megabytes(std::int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

// Answers true for arguments that backupCommandFromArgs rejects, such as an empty file name or
// both flags at once, so that planStartup can give those failures a non-zero status.
bool asksForBackupCommand(const Arguments& args) {
  for (const std::string& arg : args) {
    if (startsWith(arg, kBackupFlag) || startsWith(arg, kRestoreFlag)) return true;
  }
  return false;
}

Result<BackupCommand> backupCommandFromArgs(const Arguments& args) {
  BackupCommand command;
  for (const std::string& arg : args) {
    BackupCommand::Kind kind = startsWith(arg, kBackupFlag)    ? BackupCommand::Kind::backup
                               : startsWith(arg, kRestoreFlag) ? BackupCommand::Kind::restore
                                                               : BackupCommand::Kind::none;
    if (kind == BackupCommand::Kind::none) continue;
    // Stands before the skip below so that a mixed pair is refused, while a repeated flag of the
    // same kind is ignored.
    if (command.kind != BackupCommand::Kind::none && command.kind != kind) {
      return Error{"--backup and --restore cannot be combined"};
    }
    if (command.kind != BackupCommand::Kind::none) continue;  // the first one counts
    // The extra 1 relies on kRestoreFlag being one character longer than kBackupFlag, as
    // "--restore" is than "--backup". Changing either flag means changing this offset.
    std::string_view value = std::string_view(arg).substr(kBackupFlag.size() + (kind == BackupCommand::Kind::restore ? 1 : 0));
    if (value.empty()) {
      return Error{kind == BackupCommand::Kind::backup ? "--backup needs a file name" : "--restore needs a file name"};
    }
    command.kind = kind;
    // Made absolute at parse time, so a later change of working directory does not move the
    // target.
    command.file = fs::absolute(fs::path(std::string(value)));
  }
  return command;
}

int runBackupCommand(const BackupCommand& command, const BrandConfig& brand, std::string_view programVersion,
                     const fs::path& dataFolder, std::ostream& out, std::ostream& err) {
  // Any other kind falls through to the restore below, so callers must filter out `none` first.
  if (command.kind == BackupCommand::Kind::backup) {
    Result<std::optional<TenantProcessLock>> lock = enterTenantData(dataFolder);
    if (!lock.ok()) return fail(err, lock.error());
    Result<BackupManifest> written =
        writeBackup({dataFolder, brand.tenantCode, std::string(programVersion), ""}, command.file);
    if (!written.ok()) return fail(err, written.error());
    out << "Backup written: " << command.file.string() << " (" << written->files.size() << " files, "
        << megabytes(declaredBytes(*written)) << ")\n";
    return 0;
  }
  // No shared fallback here: if the exclusive lock is refused, the restore ends before touching
  // the data. The lock is held until the function returns.
  Result<TenantProcessLock> lock = TenantProcessLock::exclusive(dataFolder);
  if (!lock.ok()) return fail(err, lock.error());
  Result<RestoreOutcome> restored =
      restoreBackup({command.file, dataFolder, brand.tenantCode, std::string(programVersion)});
  if (!restored.ok()) return fail(err, restored.error());
  out << "Backup restored: " << command.file.string() << " (written " << restored->manifest.createdAt
      << " by version " << restored->manifest.programVersion << ")";
  if (!restored->snapshot.empty()) out << "; the replaced data is kept in " << restored->snapshot.string();
  out << '\n';
  return 0;
}

Status snapshotBeforeUpdate(std::string_view brandManifest, std::string_view programVersion) {
  Result<BrandConfig> brand = loadBrandConfig(brandManifest);
  if (!brand.ok()) return brand.error();
  Result<fs::path> folder = tenantDataFolder(brand->tenantCode);
  if (!folder.ok()) return folder.error();
  std::error_code ec;
  // With no data folder yet there is nothing to save, and the update may go on.
  if (!fs::is_directory(*folder, ec)) return okStatus();
  Result<std::optional<TenantProcessLock>> lock = enterTenantData(*folder);
  if (!lock.ok()) return lock.error();
  Result<fs::path> snapshot = takeSnapshot({*folder, brand->tenantCode, std::string(programVersion), ""}, "update");
  if (!snapshot.ok()) return snapshot.error();
  return okStatus();
}

// Getting the exclusive lock allows an interrupted restore to be finished first; otherwise a
// shared lock is tried and recovery is skipped. When that fails too, the result is an empty
// optional and not an error, so callers testing ok() carry on. A failed recovery is the one error
// returned.
Result<std::optional<TenantProcessLock>> enterTenantData(const fs::path& dataFolder) {
  if (Result<TenantProcessLock> alone = TenantProcessLock::exclusive(dataFolder); alone.ok()) {
    if (Result<RestoreRecovery> recovered = finishInterruptedRestore(dataFolder); !recovered.ok()) {
      return recovered.error();
    }
    // Follows the recovery, which needs the lock to be exclusive while it runs.
    alone->downgrade();
    return std::optional<TenantProcessLock>(std::move(alone).value());
  }
  Result<TenantProcessLock> shared = TenantProcessLock::shared(dataFolder);
  if (!shared.ok()) return std::optional<TenantProcessLock>();
  return std::optional<TenantProcessLock>(std::move(shared).value());
}

}  // namespace tb
