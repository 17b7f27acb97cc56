#include "storage/sqlite_transaction.h"

namespace tb {

Result<SqliteTransaction> SqliteTransaction::beginWith(SqliteDatabase& db, std::string_view sql) {
  if (auto begun = db.exec(sql); !begun.ok()) return begun.error();
  return SqliteTransaction(&db);
}

Result<SqliteTransaction> SqliteTransaction::begin(SqliteDatabase& db) {
  return beginWith(db, "BEGIN IMMEDIATE");
}

// Deferred: no lock until its first read, and only the shared one while it only reads.
Result<SqliteTransaction> SqliteTransaction::beginRead(SqliteDatabase& db) {
  return beginWith(db, "BEGIN DEFERRED");
}

SqliteTransaction::~SqliteTransaction() {
  if (db_ != nullptr) (void)db_->exec("ROLLBACK");
}

Status SqliteTransaction::commit() {
  Status committed = db_->exec("COMMIT");
  if (committed.ok()) db_ = nullptr;
  return committed;
}

}  // namespace tb
