#pragma once
// A write transaction on one connection: begun IMMEDIATE, so that it takes the database's
// write lock before it reads and two connections cannot both read old values and then
// overwrite each other. Rolled back on destruction unless committed.
// Thread safety: the caller keeps other threads off the connection while it is open.

#include "storage/sqlite_database.h"
#include "support/result.h"

namespace tb {

class SqliteTransaction {
 public:
  // Errors carry SQLite's text.
  static Result<SqliteTransaction> begin(SqliteDatabase& db);

  SqliteTransaction(SqliteTransaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  SqliteTransaction& operator=(SqliteTransaction&&) = delete;
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  ~SqliteTransaction();

  Status commit();

 private:
  explicit SqliteTransaction(SqliteDatabase* db) : db_(db) {}
  SqliteDatabase* db_;  // null once committed or rolled back
};

}  // namespace tb
