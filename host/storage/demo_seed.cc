/*
 * Seeds a table at most once per version: the stored version is read first, and only when it is
 * lower are the rows requested, inserted and followed by the new version, all before one commit.
 * Each step wraps its error in its own message format, so the caller can tell where the seed
 * stopped.
 */
#include "storage/demo_seed.h"

#include <charconv>

#include "storage/sqlite_statement.h"
#include "storage/sqlite_transaction.h"
#include "support/errors.h"

namespace tb {

namespace {

constexpr std::string_view kSeedVersionKey = "demo_seed_version";

Result<std::int64_t> parseSeedVersion(const std::string& text) {
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12abc" parses as 12 without an error but stops at "a", while an empty
  // text or an overflowing number sets ec.
  if (ec != std::errc() || end != text.data() + text.size()) {
    return errorf("parse %q as an integer", text);
  }
  return value;
}

// The stored seed version; 0 when none was recorded.
Result<std::int64_t> storedSeedVersion(SqliteDatabase& db, std::string_view metadataTable) {
  auto read = prepareWithTexts(
      db.handle(), "SELECT value FROM " + std::string(metadataTable) + " WHERE key = ?",
      {kSeedVersionKey});
  if (!read.ok()) return read.error();
  auto row = read->step();
  if (!row.ok()) return row.error();
  if (!*row) return std::int64_t{0};
  return parseSeedVersion(read->columnText(0));
}

}  // namespace

Status seedDemoRows(SqliteDatabase& db, const DemoSeedTables& tables, std::int64_t version,
                    const std::function<std::vector<DemoSeedRow>()>& rows,
                    const DemoSeedMessages& messages) {
  auto stored = storedSeedVersion(db, tables.metadataTable);
  if (!stored.ok()) return errorf(messages.readVersion, stored.error());
  // With 2 stored, versions 1 and 2 return here and 3 goes on. As a missing record reads as 0, a
  // fresh store is seeded only by version 1 or higher.
  if (*stored >= version) return okStatus();

  auto transaction = SqliteTransaction::begin(db);
  if (!transaction.ok()) return errorf(messages.begin, transaction.error());
  // Table names cannot be bound as SQL parameters, so they are joined into the text; the row
  // values still go through placeholders.
  const std::string insertSql = "INSERT OR IGNORE INTO " + std::string(tables.table) +
                                " (id, payload, created_at, updated_at) VALUES (?, ?, ?, ?)";
  for (const DemoSeedRow& row : rows()) {
    Status inserted = run(prepareWithTexts(db.handle(), insertSql,
                                           {row.id, row.payload, row.createdAt, row.updatedAt}));
    if (!inserted.ok()) return errorf(messages.insert, inserted.error());
  }
  // Updates the version row when there is one and inserts it otherwise. The temporary from
  // std::to_string lives until the whole expression ends, so it outlasts the run() call.
  Status marked = run(prepareWithTexts(
      db.handle(),
      "INSERT INTO " + std::string(tables.metadataTable) +
          " (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
      {kSeedVersionKey, std::to_string(version)}));
  if (!marked.ok()) return errorf(messages.saveVersion, marked.error());
  if (auto committed = transaction->commit(); !committed.ok()) {
    return errorf(messages.commit, committed.error());
  }
  return okStatus();
}

}  // namespace tb
