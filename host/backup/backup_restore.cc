/*
 * Replaces a tenant's data with a backup's by renames inside the data folder, while a marker file
 * records how far it got. restoreBackup extracts the archive to a staging folder, moves the
 * current data to an aside folder, moves the staged data in and deletes both folders. The marker's
 * step decides recovery: at "aside" finishInterruptedRestore puts the old data back, at "in" it
 * moves in what is still staged, at "cleanup" it only deletes. Each step is recorded before its
 * work begins, so a crash in between can be sorted out.
 */
#include "backup/backup_restore.h"

#include <algorithm>
#include <vector>

#include "backup/backup_layout.h"
#include "backup/backup_snapshots.h"
#include "backup/backup_verify.h"
#include "platform/durable_files.h"
#include "storage/sqlite_database.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/json.h"
#include "support/secure_random.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStagingPrefix = ".restore-staging-";
constexpr std::string_view kAsidePrefix = ".restore-replaced-";
// Has to match the prefix in WorkFolder::create, or folders left by a killed backup stay in the
// data folder.
constexpr std::string_view kWorkPrefix = ".backup-work-";

struct Marker {
  std::string step;  // "aside", "in" or "cleanup"
  std::string staging, aside;
  // The names that existed when the restore was staged, and so the ones to move aside or put back.
  std::vector<std::string> present;
};

// Every top-level name a restore replaces.
std::vector<std::string> replacedNames() {
  std::vector<std::string> names;
  for (std::string_view db : kBackupDatabases) {
    names.emplace_back(db);
    // Side files go with their database, because SQLite could replay an old -wal or -journal into
    // the restored file. Four databases with three side files each make 16 names, and the four
    // added below bring the list to 20.
    for (std::string_view side : kDatabaseSideFiles) names.push_back(std::string(db) + std::string(side));
  }
  for (std::string_view folder : kBackupAssetFolders) names.emplace_back(folder);
  names.emplace_back(kBackupWindowState);
  names.emplace_back(kBackupInterfaceKeys);
  return names;
}

bool isPresent(const fs::path& path) {
  std::error_code ec;
  // Looks at the link itself, so a dangling link counts as present and is moved aside too.
  return fs::exists(fs::symlink_status(path, ec));
}

Status writeMarker(const fs::path& dataFolder, const Marker& marker) {
  Json json = Json::object();
  json["step"] = marker.step;
  json["staging"] = marker.staging;
  json["aside"] = marker.aside;
  json["present"] = marker.present;
  return writeFileDurably(dataFolder / std::string(kRestoreMarker), encodeJson(json));
}

bool isWorkName(std::string_view name) {
  for (std::string_view prefix : {kStagingPrefix, kAsidePrefix, kWorkPrefix}) {
    // A work name needs something after the prefix and no slash, which makes it a direct child of
    // the data folder. cleanUp deletes the trees named this way whole.
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
        name.find('/') == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

Result<Marker> readMarker(const fs::path& path) {
  Result<std::string> text = readFile(path);
  if (!text.ok()) return text.error();
  Result<Json> json = parseJsonStrict(*text);
  const auto bad = [&] { return errorf("restore marker %s is unreadable", path.string()); };
  if (!json.ok() || !json->is_object()) return bad();
  Marker marker;
  try {
    marker.step = json->at("step").get<std::string>();
    marker.staging = json->at("staging").get<std::string>();
    marker.aside = json->at("aside").get<std::string>();
    marker.present = json->at("present").get<std::vector<std::string>>();
  } catch (const Json::exception&) {
    return bad();
  }
  const std::vector<std::string> known = replacedNames();
  // These names become rename sources and targets, so only those replacedNames gives are accepted;
  // ../x is refused.
  for (const std::string& name : marker.present) {
    if (std::find(known.begin(), known.end(), name) == known.end()) return bad();
  }
  if (!isWorkName(marker.staging) || !isWorkName(marker.aside)) return bad();
  return marker;
}

Status removeTree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) return pathError("remove", path, ec.value());
  return okStatus();
}

Status cleanUp(const fs::path& dataFolder, const Marker& marker) {
  // Recorded first, because a restart must not repeat the moves once deleting has begun. With the
  // step still "in", rollForward would fail to list a staging folder that is already gone.
  if (Status s = writeMarker(dataFolder, {"cleanup", marker.staging, marker.aside, marker.present}); !s.ok()) return s;
  testCrashPoint("cleanup");
  if (Status s = removeTree(dataFolder / marker.aside); !s.ok()) return s;
  if (Status s = removeTree(dataFolder / marker.staging); !s.ok()) return s;
  std::error_code ec;
  fs::remove(dataFolder / std::string(kRestoreMarker), ec);
  if (ec) return pathError("remove", dataFolder / std::string(kRestoreMarker), ec.value());
  return syncFolder(dataFolder);
}

// Puts back what was moved aside; nothing was moved in yet.
Status rollBack(const fs::path& dataFolder, const Marker& marker) {
  for (const std::string& name : marker.present) {
    const fs::path aside = dataFolder / marker.aside / name;
    // A name missing from the aside folder was never moved, or an earlier attempt already put it
    // back, so rollBack can be repeated.
    if (!isPresent(aside)) continue;
    if (Status s = renameNoReplace(aside, dataFolder / name); !s.ok()) return s;
  }
  if (Status s = syncFolder(dataFolder); !s.ok()) return s;
  return cleanUp(dataFolder, marker);
}

// Moves in what is still staged; everything replaced is aside already.
Status rollForward(const fs::path& dataFolder, const Marker& marker) {
  std::error_code ec;
  // The staged entries themselves are the list of work left: of five, a crash after two leaves
  // three for the next run.
  for (fs::directory_iterator it(dataFolder / marker.staging, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (Status s = renameNoReplace(it->path(), dataFolder / name); !s.ok()) return s;
    testCrashPoint("in");
  }
  if (ec) return pathError("list", dataFolder / marker.staging, ec.value());
  // The renames have to reach the disk before cleanUp deletes the old data.
  if (Status s = syncFolder(dataFolder); !s.ok()) return s;
  return cleanUp(dataFolder, marker);
}

Status moveAside(const fs::path& dataFolder, const Marker& marker) {
  if (Status s = createDirectories(dataFolder / marker.aside, fs::perms::owner_all); !s.ok()) return s;
  for (const std::string& name : marker.present) {
    if (Status s = renameNoReplace(dataFolder / name, dataFolder / marker.aside / name); !s.ok()) return s;
    testCrashPoint("aside");
  }
  return syncFolder(dataFolder);
}

Status removeWorkFolders(const fs::path& dataFolder) {
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (isWorkName(it->path().filename().string())) leftovers.push_back(it->path());
  }
  // Deleting starts after the listing ends, because it is unspecified what an iterator returns for
  // a folder changed under it. A running backup's work folder matches too, so none may be active
  // here.
  for (const fs::path& path : leftovers) {
    if (Status s = removeTree(path); !s.ok()) return s;
  }
  return okStatus();
}

Result<Marker> stageRestore(const RestoreRequest& request, const BackupProgressFn& progress) {
  Marker marker;
  const std::string suffix = lowerHex(secureRandomBytes(6));
  marker.staging = std::string(kStagingPrefix) + suffix;
  marker.aside = std::string(kAsidePrefix) + suffix;
  const fs::path staging = request.dataFolder / marker.staging;
  if (Status made = createDirectories(staging, fs::perms::owner_all); !made.ok()) return made.error();
  Result<BackupManifest> verified =
      extractVerifiedBackup(request.archive, staging, {request.tenantCode, request.dataFolder}, progress);
  if (!verified.ok()) {
    (void)removeTree(staging);
    return verified.error();
  }
  // Names the archive lacks are included as well, so old data does not stay beside the restored
  // set.
  for (const std::string& name : replacedNames()) {
    if (isPresent(request.dataFolder / name)) marker.present.push_back(name);
  }
  return marker;
}

}  // namespace

Result<RestoreOutcome> restoreBackup(const RestoreRequest& request, const BackupProgressFn& progress) {
  // A first restore on a new machine finds no data folder yet.
  if (Status made = createDatabaseDirectory(request.dataFolder); !made.ok()) return errorf("restore backup: %w", made.error());
  // There is one marker per data folder, so an earlier restore has to be settled before this one
  // writes its own.
  if (Result<RestoreRecovery> earlier = finishInterruptedRestore(request.dataFolder); !earlier.ok()) {
    return earlier.error();
  }
  Result<BackupManifest> manifest = inspectBackup(request.archive, request.tenantCode, request.dataFolder);
  if (!manifest.ok()) return manifest.error();
  Result<Marker> marker = stageRestore(request, progress);
  if (!marker.ok()) return marker.error();
  const fs::path staging = request.dataFolder / marker->staging;
  RestoreOutcome outcome{*manifest, {}};
  if (!marker->present.empty()) {
    // Taken while the current data is still in place, so a failure here costs only the staging
    // folder.
    Result<fs::path> snapshot =
        takeSnapshot({request.dataFolder, request.tenantCode, request.programVersion, ""}, "restore", request.archive);
    if (!snapshot.ok()) {
      (void)removeTree(staging);
      return errorf("keep a snapshot of the current data: %w", snapshot.error());
    }
    outcome.snapshot = *snapshot;
  }
  testCrashPoint("staged");
  marker->step = "aside";
  if (Status s = writeMarker(request.dataFolder, *marker); !s.ok()) {
    (void)removeTree(staging);
    return errorf("restore backup: %w", s.error());
  }
  if (Status aside = moveAside(request.dataFolder, *marker); !aside.ok()) {
    // moveAside may have stopped halfway; rollBack returns the names that did move and skips the
    // others.
    if (Status back = rollBack(request.dataFolder, *marker); !back.ok()) {
      return errorf("restore backup: %w (and putting the data back failed: %w; it is finished at the next start)",
                    aside.error(), back.error());
    }
    return errorf("restore backup: %w", aside.error());
  }
  // The turning point: until this step is on disk, recovery brings the old data back; afterwards
  // it completes the move to the new data.
  marker->step = "in";
  if (Status s = writeMarker(request.dataFolder, *marker); !s.ok()) {
    (void)rollBack(request.dataFolder, *marker);
    return errorf("restore backup: %w", s.error());
  }
  // From here on the restore goes forward: a failure is finished at the next start.
  if (Status in = rollForward(request.dataFolder, *marker); !in.ok()) {
    return errorf("restore backup: %w (it is finished at the next start)", in.error());
  }
  return outcome;
}

Result<RestoreRecovery> finishInterruptedRestore(const fs::path& dataFolder) {
  const fs::path markerPath = dataFolder / std::string(kRestoreMarker);
  RestoreRecovery recovery = RestoreRecovery::nothing;
  if (isPresent(markerPath)) {
    Result<Marker> marker = readMarker(markerPath);
    if (!marker.ok()) return marker.error();
    Status done = okStatus();
    if (marker->step == "aside") {
      done = rollBack(dataFolder, *marker);
      recovery = RestoreRecovery::rolledBack;
    } else {
      done = marker->step == "in" ? rollForward(dataFolder, *marker) : cleanUp(dataFolder, *marker);
      recovery = RestoreRecovery::finished;
    }
    if (!done.ok()) return errorf("finish interrupted restore: %w", done.error());
  }
  // Reached only when no marker needs its folders any more. After an unreadable marker or a failed
  // recovery the aside folder may still hold the tenant's data, so those cases return earlier.
  if (Status s = removeWorkFolders(dataFolder); !s.ok()) return errorf("finish interrupted restore: %w", s.error());
  return recovery;
}

}  // namespace tb
