#pragma once
// Demonstration records, inserted once per database: a version in the store's metadata table
// guards the seed, and rows go in with insert-or-ignore, so records the user edited or
// deleted since stay as they are.
// Thread safety: runs on the caller's connection; the caller serialises it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite_database.h"
#include "support/result.h"

namespace tb {

struct DemoSeedRow {
  std::string id;
  std::string payload;
  std::string createdAt;
  std::string updatedAt;
};

// Where the rows go: `table` has columns (id, payload, created_at, updated_at), `metadataTable`
// (key, value). Both are the store's own constant names.
struct DemoSeedTables {
  std::string_view table;
  std::string_view metadataTable;
};

// "%w" formats, one per step.
struct DemoSeedMessages {
  std::string_view readVersion;  // e.g. "read customer demo seed version: %w"
  std::string_view begin;
  std::string_view insert;
  std::string_view saveVersion;
  std::string_view commit;
};

// Inserts `rows` and records `version` in one transaction, unless the stored
// "demo_seed_version" is already at least `version`. A stored version that is not an integer
// fails with messages.readVersion. `rows` is asked for only when the seed runs.
Status seedDemoRows(SqliteDatabase& db, const DemoSeedTables& tables, std::int64_t version,
                    const std::function<std::vector<DemoSeedRow>()>& rows,
                    const DemoSeedMessages& messages);

}  // namespace tb
