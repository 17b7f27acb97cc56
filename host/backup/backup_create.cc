/*
 * Collects a tenant's files into a plan, streams that plan into a zip and describes it in a
 * manifest. In writeBackup, planDatabases, planAssets and planLooseFiles append to one shared
 * plan, and writeArchive turns it into entries and manifest lines in the same order. The plan
 * points at database copies in a private work folder, so that folder has to exist until
 * writeArchive returns. Sizes found while planning feed only the progress totals; the manifest
 * takes size and hash from what the writer reports.
 */
#include "backup/backup_create.h"

#include <vector>

#include "backup/backup_archive.h"
#include "backup/backup_layout.h"
#include "platform/durable_files.h"
#include "storage/sqlite_backup.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/secure_random.h"
#include "support/timestamps.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

struct PlannedFile {
  std::string name;  // archive path
  fs::path source;
  std::int64_t size = 0;
};

// A folder of our own inside the data folder, removed with everything in it when it goes.
class WorkFolder {
 public:
  // Six random bytes give twelve hexadecimal digits, so backups running at the same time get
  // separate folders. The prefix is the one removeWorkFolders in backup_restore.cc looks for when
  // a killed process left its folder behind.
  static Result<WorkFolder> create(const fs::path& parent) {
    fs::path path = parent / (".backup-work-" + lowerHex(secureRandomBytes(6)));
    if (Status made = createDirectories(path, fs::perms::owner_all); !made.ok()) return made.error();
    return WorkFolder(path);
  }
  // Clearing the source path hands over ownership; otherwise the moved-from object's destructor
  // could delete the folder the new one still uses.
  WorkFolder(WorkFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  ~WorkFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  explicit WorkFolder(fs::path path) : path_(std::move(path)) {}
  fs::path path_;
};

bool isRegularFile(const fs::path& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link to a file is refused here, and so is a
  // missing path.
  return fs::is_regular_file(fs::symlink_status(path, ec));
}

std::int64_t sizeOf(const fs::path& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

Status planDatabases(const BackupSource& source, const fs::path& work, std::vector<PlannedFile>& plan) {
  for (std::string_view name : kBackupDatabases) {
    const fs::path live = source.dataFolder / std::string(name);
    if (!isRegularFile(live)) continue;
    const fs::path copy = work / std::string(name);
    // Archiving a copy keeps writers of the live database from changing the bytes while they are
    // zipped. The copy's size can differ from the live file's, so it is measured after copying.
    if (Status copied = copyDatabase(live, copy); !copied.ok()) return copied;
    plan.push_back({std::string(name), copy, sizeOf(copy)});
  }
  return okStatus();
}

// Regular files only: links inside the asset folders are not the store's and are left out.
Status planAssets(const fs::path& dataFolder, std::vector<PlannedFile>& plan) {
  for (std::string_view folderName : kBackupAssetFolders) {
    const fs::path root = dataFolder / std::string(folderName);
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(root, ec))) continue;
    std::vector<PlannedFile> found;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      // is_regular_file follows links, so a link to a file passes the first test and needs the
      // second one to be dropped.
      if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
      // Relative to the data folder, not to the asset folder, so the entry keeps its top-level
      // name: /d/X/a/b.png under /d becomes X/a/b.png.
      const fs::path relative = it->path().lexically_relative(dataFolder);
      found.push_back({relative.generic_string(), it->path(), sizeOf(it->path())});
    }
    if (ec) return errorf("write backup: %s", pathError("list", root, ec.value()).message);
    // Directory order is unspecified; sorting gives the same entry order for the same files.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    plan.insert(plan.end(), found.begin(), found.end());
  }
  return okStatus();
}

void planLooseFiles(const BackupSource& source, std::vector<PlannedFile>& plan) {
  const fs::path windowState = source.dataFolder / std::string(kBackupWindowState);
  if (isRegularFile(windowState)) plan.push_back({std::string(kBackupWindowState), windowState, sizeOf(windowState)});
  const fs::path pendingKeys = source.dataFolder / std::string(kBackupInterfaceKeys);
  // Keys handed over by the page win over a pending file. Both would use the same archive name,
  // and decodeBackupManifest refuses a manifest that lists a path twice.
  if (source.interfaceKeys.empty() && isRegularFile(pendingKeys)) {
    plan.push_back({std::string(kBackupInterfaceKeys), pendingKeys, sizeOf(pendingKeys)});
  }
}

Result<BackupManifest> writeArchive(const BackupSource& source, const std::vector<PlannedFile>& plan,
                                    const fs::path& partial, const BackupProgressFn& progress) {
  BackupManifest manifest;
  manifest.programVersion = source.programVersion;
  manifest.tenantCode = source.tenantCode;
  manifest.createdAt = formatRfc3339Nano(nowUtc());
  manifest.assetRoot = (source.dataFolder / std::string(managedAssetRootName)).string();
  BackupProgress done;
  // The manifest entry is not counted: three planned files plus handed-over keys give 4.
  done.filesTotal = static_cast<std::int64_t>(plan.size()) + (source.interfaceKeys.empty() ? 0 : 1);
  for (const PlannedFile& file : plan) done.bytesTotal += file.size;
  done.bytesTotal += static_cast<std::int64_t>(source.interfaceKeys.size());

  Result<ZipWriter> writer = ZipWriter::create(partial);
  if (!writer.ok()) return errorf("write backup: %w", writer.error());
  auto report = [&] {
    if (progress) progress(done);
  };
  report();
  for (const PlannedFile& file : plan) {
    Result<WrittenEntry> written = writer->addFile(file.name, file.source, [&](std::int64_t bytes) {
      done.bytesDone += bytes;
      report();
    });
    if (!written.ok()) return errorf("write backup: %w", written.error());
    manifest.files.push_back({file.name, written->size, written->sha256});
    ++done.filesDone;
    report();
  }
  if (!source.interfaceKeys.empty()) {
    Result<WrittenEntry> written = writer->addBytes(kBackupInterfaceKeys, source.interfaceKeys);
    if (!written.ok()) return errorf("write backup: %w", written.error());
    manifest.files.push_back({std::string(kBackupInterfaceKeys), written->size, written->sha256});
    done.bytesDone += written->size;
    ++done.filesDone;
    report();
  }
  // Written last because it holds hashes known only after their entries are written. It does not
  // list itself, which decodeFile would refuse.
  if (Result<WrittenEntry> m = writer->addBytes(kBackupManifestName, encodeBackupManifest(manifest)); !m.ok()) {
    return errorf("write backup: %w", m.error());
  }
  if (Status finished = writer->finish(); !finished.ok()) return errorf("write backup: %w", finished.error());
  return manifest;
}

}  // namespace

Result<BackupManifest> writeBackup(const BackupSource& source, const fs::path& target,
                                   const BackupProgressFn& progress) {
  std::error_code ec;
  if (!fs::is_directory(source.dataFolder, ec)) {
    return errorf("write backup: no data folder at %s", source.dataFolder.string());
  }
  Result<WorkFolder> work = WorkFolder::create(source.dataFolder);
  if (!work.ok()) return errorf("write backup: %w", work.error());
  std::vector<PlannedFile> plan;
  if (Status s = planDatabases(source, work->path(), plan); !s.ok()) return errorf("write backup: %w", s.error());
  // The message from planAssets already begins with "write backup:", so it is passed on unwrapped.
  if (Status s = planAssets(source.dataFolder, plan); !s.ok()) return s.error();
  planLooseFiles(source, plan);

  fs::path partial = target;
  // The suffix is appended to the target's own name, so both lie in one folder and the rename
  // stays within it.
  partial += ".partial-" + lowerHex(secureRandomBytes(6));
  Result<BackupManifest> manifest = writeArchive(source, plan, partial, progress);
  if (!manifest.ok()) {
    fs::remove(partial, ec);
    return manifest.error();
  }
  fs::rename(partial, target, ec);
  if (ec) {
    fs::remove(partial, ec);
    return errorf("write backup: %s", pathError("rename", partial, ec.value()).message);
  }
  // A bare file name such as a.zip has an empty parent path, which means the current folder.
  // Syncing the folder is what makes the rename itself durable.
  if (Status synced = syncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path()); !synced.ok()) {
    return errorf("write backup: %w", synced.error());
  }
  return manifest;
}

std::string backupFileName(std::string_view brandNameZh) {
  return std::string(brandNameZh) + "备份-" + localDateText(nowUtc()) + ".zip";
}

}  // namespace tb
