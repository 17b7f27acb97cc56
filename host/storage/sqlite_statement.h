#pragma once
// One prepared SQLite statement: bind by position (1-based), step, read columns (0-based).
// Thread safety: one statement is used by one thread at a time; the connection it belongs to
// must outlive it.

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

class SqliteStatement {
 public:
  // Errors carry SQLite's own text (sqliteError).
  static Result<SqliteStatement> prepare(sqlite3* db, std::string_view sql);

  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // The text is copied by SQLite, so temporaries may be bound.
  Status bind(int index, std::string_view text);
  Status bind(int index, std::int64_t value);
  Status bind(int index, double value);
  // Binds `texts` to the parameters firstIndex, firstIndex + 1, ...
  Status bindTexts(int firstIndex, std::initializer_list<std::string_view> texts);

  // How long step() keeps trying, from the statement's first step, while another connection
  // holds a lock that keeps it from running ("database is locked"). A statement that failed
  // that way changed nothing, so running it again is safe. Default: no waiting.
  void waitForLocks(std::chrono::milliseconds budget) { lockWait_ = budget; }

  // True while a row is available, false once the statement is done.
  Result<bool> step();
  // Runs a statement that returns no rows to its end.
  Status run();
  // SQLite's extended result code of the last step that failed (SQLITE_OK when none has).
  // A failure for another connection's lock is also marked retryable on the error itself.
  int lastFailure() const { return lastFailure_; }
  // Rows changed by the last completed INSERT, UPDATE or DELETE of the connection.
  std::int64_t changes() const;

  int columnType(int column) const;
  std::string columnText(int column) const;
  // The column as text into `out`; false (and `out` untouched) when the column is NULL.
  bool readText(int column, std::string& out) const;
  std::int64_t columnInt(int column) const;
  double columnDouble(int column) const;

 private:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Status checked(int resultCode) const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::chrono::milliseconds lockWait_{0};
  bool midway_ = false;  // rows were returned since the statement started
  int lastFailure_ = SQLITE_OK;
};

// Prepares `sql` and binds `texts` to its parameters 1, 2, ... in order.
Result<SqliteStatement> prepareWithTexts(sqlite3* db, std::string_view sql,
                                         std::initializer_list<std::string_view> texts);

// Runs a freshly prepared statement, or passes on the error of its preparation.
Status run(Result<SqliteStatement> statement);

}  // namespace tb
