/*
 * Pairs two counters because data_version does not move for this connection's own commits, which
 * sqlite3_total_changes64 covers instead.
 */
#include "storage/sqlite_change_mark.h"

#include "storage/sqlite_statement.h"

namespace tb {

Result<SqliteChangeMark> changeMark(sqlite3* db) {
  auto query = SqliteStatement::prepare(db, "PRAGMA data_version");
  if (!query.ok()) return query.error();
  auto row = query->step();
  if (!row.ok()) return row.error();
  if (!row.value()) return Error{"PRAGMA data_version returned no row"};
  return SqliteChangeMark{query->columnInt(0), sqlite3_total_changes64(db)};
}

}  // namespace tb
