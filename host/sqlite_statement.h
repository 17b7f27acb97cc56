#pragma once
// One prepared SQLite statement with bound text and number parameters. Values are always
// bound, never spliced into the SQL text.
// Thread safety: one statement belongs to one thread at a time; the caller serialises use
// of the connection where statements must not interleave.

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

class SqliteStatement {
 public:
  // Prepares `sql` on `db`; errors carry SQLite's text.
  static Result<SqliteStatement> prepare(sqlite3* db, std::string_view sql);

  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) = delete;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Parameters are numbered from 1. Binding copies the value.
  Status bindText(int index, std::string_view value);
  Status bindReal(int index, double value);
  // Binds `texts` to the parameters firstIndex, firstIndex + 1, ...
  Status bindTexts(int firstIndex, std::initializer_list<std::string_view> texts);

  // Advances to the next row: true when a row is ready, false when the statement is done.
  Result<bool> step();
  // Runs a statement that returns no rows.
  Status run();

  // Columns of the current row, numbered from 0. NULL reads as empty text / 0.
  std::string text(int column) const;
  double real(int column) const;
  std::int64_t integer(int column) const;

 private:
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Prepares `sql` and binds `texts` to its parameters 1, 2, ... in order.
Result<SqliteStatement> prepareWithTexts(sqlite3* db, std::string_view sql,
                                         std::initializer_list<std::string_view> texts);

// Runs a freshly prepared statement, or passes on the error of its preparation.
Status run(Result<SqliteStatement> statement);

}  // namespace tb
