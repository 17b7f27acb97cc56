/*
 * A non-null db_ marks the transaction as open: commit clears it only on success, so a failed
 * COMMIT is still followed by the destructor's ROLLBACK.
 */
#include "storage/sqlite_transaction.h"

namespace tb {

Result<SqliteTransaction> SqliteTransaction::begin(SqliteDatabase& db) {
  if (auto begun = db.exec("BEGIN IMMEDIATE"); !begun.ok()) return begun.error();
  return SqliteTransaction(&db);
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
