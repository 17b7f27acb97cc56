/*
 * Inserts demonstration rows when the stored seed version is below the wanted one, and commits
 * them together with the new version. Each failing step returns at once under its own message.
 */
#include "storage/demo_seed.h"

#include "storage/sqlite_statement.h"
#include "storage/sqlite_transaction.h"
#include "storage/store_metadata.h"
#include "support/errors.h"

namespace tb {

namespace {

constexpr std::string_view kSeedVersionKey = "demo_seed_version";

}  // namespace

Status seedDemoRows(SqliteDatabase& db, const DemoSeedTables& tables, std::int64_t version,
                    const std::function<std::vector<DemoSeedRow>()>& rows,
                    const DemoSeedMessages& messages) {
  auto stored = readMetadataVersion(db, tables.metadataTable, kSeedVersionKey);
  if (!stored.ok()) return errorf(messages.readVersion, stored.error());
  // Returns before rows() is called, so an up-to-date book never builds them.
  if (*stored >= version) return okStatus();

  auto transaction = SqliteTransaction::begin(db);
  if (!transaction.ok()) return errorf(messages.begin, transaction.error());
  // A table name cannot be a bound parameter, so it is joined into the text. OR IGNORE skips rows
  // that break a uniqueness constraint, leaving the existing record unchanged.
  const std::string insertSql = "INSERT OR IGNORE INTO " + std::string(tables.table) +
                                " (id, payload, created_at, updated_at) VALUES (?, ?, ?, ?)";
  for (const DemoSeedRow& row : rows()) {
    Status inserted = run(prepareWithTexts(db.handle(), insertSql,
                                           {row.id, row.payload, row.createdAt, row.updatedAt}));
    if (!inserted.ok()) return errorf(messages.insert, inserted.error());
  }
  // Saved before the commit, so the version cannot be stored without its rows.
  Status marked = saveMetadataVersion(db, tables.metadataTable, kSeedVersionKey, version);
  if (!marked.ok()) return errorf(messages.saveVersion, marked.error());
  if (auto committed = transaction->commit(); !committed.ok()) {
    return errorf(messages.commit, committed.error());
  }
  return okStatus();
}

}  // namespace tb
