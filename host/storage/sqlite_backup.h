#pragma once
// Whole-database copies and checks through SQLite itself.
// Thread safety: each call uses connections of its own.

#include <filesystem>

#include "support/result.h"

namespace tb {

// Copies the database `source` into the new file `target` with SQLite's online backup: one
// consistent state even while other connections keep writing (they wait at most a moment).
// Errors: "copy database <name>: <cause>".
Status copyDatabase(const std::filesystem::path& source, const std::filesystem::path& target);

// Opens `path` read-only and runs PRAGMA integrity_check. Errors: "database <name> is
// damaged: <first problem>", "database <name> is damaged: <cause>" when it does not open.
Status checkDatabaseIntegrity(const std::filesystem::path& path);

}  // namespace tb
