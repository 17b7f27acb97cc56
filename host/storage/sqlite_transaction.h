#pragma once
// A transaction on one connection, rolled back on destruction unless committed.
// A write transaction is begun IMMEDIATE, so that it takes the database's write lock before it
// reads and two connections cannot both read old values and then overwrite each other.
// A read transaction keeps the shared lock its first read takes until it ends, so every
// statement inside it sees the same committed state, never a commit of another connection
// that fell between two of them.
// Thread safety: the caller keeps other threads off the connection while it is open.

#include "storage/sqlite_database.h"
#include "support/result.h"

namespace tb {

class SqliteTransaction {
 public:
  // Errors carry SQLite's text.
  static Result<SqliteTransaction> begin(SqliteDatabase& db);
  static Result<SqliteTransaction> beginRead(SqliteDatabase& db);

  SqliteTransaction(SqliteTransaction&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  SqliteTransaction& operator=(SqliteTransaction&&) = delete;
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  ~SqliteTransaction();

  Status commit();

 private:
  explicit SqliteTransaction(SqliteDatabase* db) : db_(db) {}
  static Result<SqliteTransaction> beginWith(SqliteDatabase& db, std::string_view sql);
  SqliteDatabase* db_;  // null once committed or rolled back
};

}  // namespace tb
