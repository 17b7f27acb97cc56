#pragma once
// A prepared SQLite statement with bound parameters: outside values only ever reach SQL
// through bind(), never through the statement text.
// Thread safety: one statement belongs to one thread at a time.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

class SqlStatement {
 public:
  // Errors carry SQLite's own text (through sqliteError).
  static Result<SqlStatement> prepare(sqlite3* db, std::string_view sql);

  SqlStatement(SqlStatement&& other) noexcept;
  SqlStatement& operator=(SqlStatement&&) = delete;
  SqlStatement(const SqlStatement&) = delete;
  ~SqlStatement();

  // Parameters are numbered from 1. A failed bind is reported by the next step().
  SqlStatement& bind(int index, std::string_view text);
  SqlStatement& bind(int index, std::int64_t value);

  // True when a row is ready, false when the statement finished.
  Result<bool> step();
  // Steps to the end (statements without result rows).
  Status run();

  std::string text(int column) const;
  std::int64_t integer(int column) const;

 private:
  SqlStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
  sqlite3* db_;
  sqlite3_stmt* statement_;
  int bindResult_ = SQLITE_OK;
};

}  // namespace tb
