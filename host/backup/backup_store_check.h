#pragma once
// The last checks of a staged restore: every staged database passes integrity_check, stored
// asset paths are moved from the backed-up data folder to the restoring one, and each
// database opens with its store's own code (schema creation and upgrades included).
// Thread safety: one call at a time per staging folder.

#include <filesystem>

#include "backup/backup_manifest.h"
#include "support/result.h"

namespace tb {

Status checkStagedStores(const std::filesystem::path& staging, const BackupManifest& manifest,
                         const std::filesystem::path& dataFolder);

}  // namespace tb
