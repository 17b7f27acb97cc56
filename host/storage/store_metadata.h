#pragma once
// Integer versions in a store's metadata table (key TEXT PRIMARY KEY, value TEXT NOT NULL),
// each marking a step that runs once per database (the demonstration seed, an upgrade of the
// store's files) as done up to that version.
// Thread safety: runs on the caller's connection; the caller serialises it.

#include <cstdint>
#include <string_view>

#include "storage/sqlite_database.h"
#include "support/result.h"

namespace tb {

// The version stored under `key` in `table` (the store's own constant name); 0 when none
// was recorded. A stored value that is not an integer fails with "parse %q as an integer".
Result<std::int64_t> readMetadataVersion(SqliteDatabase& db, std::string_view table,
                                         std::string_view key);

// Stores `version` under `key`, inserting or replacing the row.
Status saveMetadataVersion(SqliteDatabase& db, std::string_view table, std::string_view key,
                           std::int64_t version);

}  // namespace tb
