// The application object's part of backup and restore: the dialogs, the serve-mode download,
// the snapshots, and restoring while this process holds the only lock on the data.

#include <filesystem>

#include "app/app.h"
#include "backup/backup_layout.h"
#include "backup/backup_restore.h"
#include "backup/backup_verify.h"
#include "config/compiled_settings.h"
#include "platform/user_dirs.h"
#include "storage/tenant_database.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/secure_random.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// 16 << 20 is 16 * 1,048,576 = 16,777,216 bytes. The check uses >, so a text of exactly this size
// still passes.
constexpr std::size_t kInterfaceKeysLimit = 16 << 20;

// Empty text is valid and means that the page sent no keys. The size is tested before parsing, so
// an oversized text is never parsed. Valid JSON of another kind, such as [], is refused as well.
Status checkInterfaceKeys(const std::string& keys) {
  if (keys.empty()) return okStatus();
  if (keys.size() > kInterfaceKeysLimit) return Error{"interface keys are too large"};
  Result<Json> parsed = parseJsonStrict(keys);
  if (!parsed.ok() || !parsed->is_object()) return Error{"interface keys must be a JSON object"};
  return okStatus();
}

framework::FileFilter backupFilter() { return {"备份文件 (*.zip)", "*.zip"}; }

// Appends and does not replace: "a.b" becomes "a.b.zip", while "a.zip" stays as it is.
fs::path withZipExtension(fs::path path) {
  if (path.extension() != ".zip") path += ".zip";
  return path;
}

}  // namespace

Result<fs::path> App::dataFolder() const { return tenantDataFolder(brand_.tenantCode); }

BackupSource App::backupSource(const fs::path& folder, const std::string& interfaceKeys) const {
  return {folder, brand_.tenantCode, std::string(compiledAppVersion()), interfaceKeys};
}

template <class F>
auto App::exclusiveBackupWork(std::string_view phase, F work) -> decltype(work(BackupProgressFn())) {
  // exchange() sets the flag and returns its old value in one step, so of two simultaneous callers
  // just one gets in. The other is refused at once and does not wait.
  if (backupBusy_.exchange(true)) return Error{"a backup or restore is already running"};
  {
    std::lock_guard<std::mutex> lock(backupMu_);
    // Replaces the whole view, so the counts of an earlier run do not show up in this one.
    backupProgress_ = {true, std::string(phase)};
  }
  // The callback owns a copy of the phase text. Each report is stored under the lock, so
  // GetBackupProgress() never sees the counts of two reports mixed.
  auto result = work([this, phase = std::string(phase)](const BackupProgress& p) {
    std::lock_guard<std::mutex> lock(backupMu_);
    backupProgress_ = {true, phase, p.filesDone, p.filesTotal, p.bytesDone, p.bytesTotal};
  });
  {
    std::lock_guard<std::mutex> lock(backupMu_);
    // Only the active mark is cleared; the last counts stay readable after the work ended. This
    // has to come before backupBusy_ is released, or it could mark a run that has just begun as
    // inactive.
    backupProgress_.active = false;
  }
  backupBusy_ = false;
  return result;
}

Result<BackupSaved> App::CreateBackup(const std::string& interfaceKeys) {
  // Keys and window are checked before the dialog, so the user is not asked for a file that could
  // not be written.
  if (Status keys = checkInterfaceKeys(interfaceKeys); !keys.ok()) return keys.error();
  framework::Context* window = context();
  if (window == nullptr) return Error{"desktop window is not ready"};
  Result<fs::path> folder = dataFolder();
  if (!folder.ok()) return folder.error();
  framework::SaveDialogOptions options;
  options.title = "保存备份";
  options.defaultFilename = backupFileName(brand_.nameZh);
  options.filters = {backupFilter()};
  Result<std::string> chosen = window->saveFileDialog(options);
  if (!chosen.ok()) return errorf("open backup dialog: %w", chosen.error());
  if (chosen->empty()) return BackupSaved{};
  const fs::path target = withZipExtension(*chosen);
  // The busy flag is taken after the dialog closed, so a dialog left open does not block other
  // backup work. Capturing by reference is fine because the work runs within this call.
  return exclusiveBackupWork("backup", [&](const BackupProgressFn& progress) -> Result<BackupSaved> {
    Result<BackupManifest> written = writeBackup(backupSource(*folder, interfaceKeys), target, progress);
    if (!written.ok()) return written.error();
    return BackupSaved{target.string(), static_cast<std::int64_t>(written->files.size()), declaredBytes(*written),
                       written->createdAt};
  });
}

// Needs no window, so it works in serve mode. The 8 random bytes become 16 hex digits in the file
// name, which keeps two prepared downloads from writing to the same file.
Result<BackupDownload> App::PrepareBackupDownload(const std::string& interfaceKeys) {
  if (Status keys = checkInterfaceKeys(interfaceKeys); !keys.ok()) return keys.error();
  Result<fs::path> folder = dataFolder();
  if (!folder.ok()) return folder.error();
  // Named like the work folders, so that one never fetched goes at the next start.
  const fs::path target = *folder / (".backup-work-download-" + lowerHex(secureRandomBytes(8)) + ".zip");
  return exclusiveBackupWork("backup", [&](const BackupProgressFn& progress) -> Result<BackupDownload> {
    Result<BackupManifest> written = writeBackup(backupSource(*folder, interfaceKeys), target, progress);
    if (!written.ok()) return written.error();
    const std::string name = backupFileName(brand_.nameZh);
    // The file goes on the shelf only after it was written in full, so a failed backup is never
    // offered for download.
    return BackupDownload{downloads_.put({target, name, "application/zip"}), name};
  });
}

Result<BackupRestored> App::restoreFrom(const fs::path& archive, const std::string& interfaceKeys) {
  if (Status keys = checkInterfaceKeys(interfaceKeys); !keys.ok()) return keys.error();
  Result<fs::path> folder = dataFolder();
  if (!folder.ok()) return folder.error();
  // The exclusive step below upgrades a lock that this process already holds; without one there is
  // nothing to upgrade.
  if (!tenantLock_) return Error{"restore backup: the data folder is not locked by this process"};
  return exclusiveBackupWork("restore", [&](const BackupProgressFn& progress) -> Result<BackupRestored> {
    // Checked before the stores close, so that a refused restore leaves this window as it was.
    if (Result<BackupManifest> inspected = inspectBackup(archive, brand_.tenantCode); !inspected.ok()) {
      return inspected.error();
    }
    // Fails while another process of the tenant runs. At this point no store is closed and no file
    // is written, so returning needs no clean-up.
    if (Status alone = tenantLock_->upgrade(); !alone.ok()) return alone.error();
    // The slot locks are held for the whole restore, so no operation on another thread can reopen
    // a database while its files are being replaced.
    Result<RestoreOutcome> restored = withStoresClosed([&] {
      if (!interfaceKeys.empty()) {
        // The snapshot of the replaced data carries the page's keys of now.
        (void)writeFile(*folder / std::string(kBackupInterfaceKeys), interfaceKeys, fs::perms(0600));
      }
      return restoreBackup({archive, *folder, brand_.tenantCode, std::string(compiledAppVersion())}, progress);
    });
    // Runs after success and failure alike, so that other processes of the tenant can share the
    // folder again. The stores are not reopened here; the next use does that.
    tenantLock_->downgrade();
    std::error_code ec;
    // After a failed restore the keys file written above must not stay, or
    // TakeRestoredInterfaceKeys() would hand the page its own old keys as restored ones. It is
    // left in place while the restore marker exists. The error code overloads keep a file system
    // error from throwing.
    if (!restored.ok() && !interfaceKeys.empty() && !fs::exists(*folder / std::string(kRestoreMarker), ec)) {
      fs::remove(*folder / std::string(kBackupInterfaceKeys), ec);
    }
    if (!restored.ok()) return restored.error();
    return BackupRestored{true, restored->manifest.createdAt, restored->manifest.programVersion,
                          restored->snapshot.filename().string()};
  });
}

// The keys are checked in restoreFrom(), after the dialog. The dialog can return several files, of
// which the first is restored.
Result<BackupRestored> App::RestoreBackup(const std::string& interfaceKeys) {
  framework::Context* window = context();
  if (window == nullptr) return Error{"desktop window is not ready"};
  framework::OpenDialogOptions options;
  options.title = "选择备份文件";
  options.filters = {backupFilter()};
  Result<std::vector<std::string>> chosen = window->openMultipleFilesDialog(options);
  if (!chosen.ok()) return errorf("open backup dialog: %w", chosen.error());
  if (chosen->empty()) return BackupRestored{};
  return restoreFrom(chosen->front(), interfaceKeys);
}

Result<std::vector<SnapshotInfo>> App::ListBackupSnapshots() {
  Result<fs::path> folder = dataFolder();
  if (!folder.ok()) return folder.error();
  return listSnapshots(*folder, brand_.tenantCode);
}

Result<BackupRestored> App::RestoreBackupSnapshot(const std::string& snapshotId, const std::string& interfaceKeys) {
  Result<fs::path> folder = dataFolder();
  if (!folder.ok()) return folder.error();
  // An id that yields no path ends the call here, before the busy flag, the lock or the stores are
  // touched.
  Result<fs::path> path = snapshotPath(*folder, snapshotId);
  if (!path.ok()) return path.error();
  return restoreFrom(*path, interfaceKeys);
}

Result<std::string> App::TakeRestoredInterfaceKeys() {
  Result<fs::path> folder = dataFolder();
  if (!folder.ok()) return folder.error();
  const fs::path path = *folder / std::string(kBackupInterfaceKeys);
  bool missing = false;
  Result<std::string> keys = readFile(path, &missing);
  // A missing file is the normal case when no restore took place and gives an empty text; any
  // other read error is reported.
  if (!keys.ok()) return missing ? Result<std::string>(std::string()) : keys;
  std::error_code ec;
  // Removed only after a successful read, so a failed read leaves the keys for another try.
  fs::remove(path, ec);
  return keys;
}

BackupProgressView App::GetBackupProgress() {
  // Returns a copy made under the lock, so the page can ask for it while the work reports from
  // another thread.
  std::lock_guard<std::mutex> lock(backupMu_);
  return backupProgress_;
}

void App::bindBackupOperations(OperationTable& table) {
  using Text = std::string;
  table.add("CreateBackup", true, bindArguments<Text>([this](const Text& keys) { return CreateBackup(keys); }));
  table.add("PrepareBackupDownload", false,
            bindArguments<Text>([this](const Text& keys) { return PrepareBackupDownload(keys); }));
  table.add("RestoreBackup", true, bindArguments<Text>([this](const Text& keys) { return RestoreBackup(keys); }));
  table.add("ListBackupSnapshots", false, bindArguments<>([this] { return ListBackupSnapshots(); }));
  // Window-only although it shows no dialog, unlike the listing of the snapshots above.
  table.add("RestoreBackupSnapshot", true, bindArguments<Text, Text>([this](const Text& id, const Text& keys) {
              return RestoreBackupSnapshot(id, keys);
            }));
  table.add("TakeRestoredInterfaceKeys", false, bindArguments<>([this] { return TakeRestoredInterfaceKeys(); }));
  table.add("GetBackupProgress", false, bindArguments<>([this] { return GetBackupProgress(); }));
}

}  // namespace tb
