/*
 * Owns one prepared statement from compilation to finalization: prepare() creates it, chained
 * bind() calls fill its parameters, and step() or run() executes it while text() and integer()
 * read the current row. Binding does not return errors; the first bad code waits in bindResult_
 * until step() turns it into an error.
 */
#include "sql_statement.h"

#include "sqlite_database.h"

namespace tb {

Result<SqlStatement> SqlStatement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  // The length is passed explicitly, so sql needs no terminating NUL.
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement);
    return sqliteError(db, rc);
  }
  return SqlStatement(db, statement);
}

SqlStatement::SqlStatement(SqlStatement&& other) noexcept
    : db_(other.db_), statement_(other.statement_), bindResult_(other.bindResult_) {
  // Leaves the source without a handle; its destructor then finalizes null, which SQLite treats as
  // a no-op.
  other.statement_ = nullptr;
}

SqlStatement::~SqlStatement() { sqlite3_finalize(statement_); }

SqlStatement& SqlStatement::bind(int index, std::string_view text) {
  int rc = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT);
  // Keeps the first failure: a later successful bind must not overwrite it, or step() would run
  // with a parameter missing.
  if (bindResult_ == SQLITE_OK) bindResult_ = rc;
  return *this;
}

SqlStatement& SqlStatement::bind(int index, std::int64_t value) {
  int rc = sqlite3_bind_int64(statement_, index, value);
  if (bindResult_ == SQLITE_OK) bindResult_ = rc;
  return *this;
}

Result<bool> SqlStatement::step() {
  if (bindResult_ != SQLITE_OK) return sqliteError(db_, bindResult_);
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return sqliteError(db_, rc);
}

Status SqlStatement::run() {
  for (;;) {
    auto row = step();
    if (!row.ok()) return row.error();
    if (!row.value()) return {};
  }
}

std::string SqlStatement::text(int column) const {
  const unsigned char* data = sqlite3_column_text(statement_, column);
  // Read after sqlite3_column_text, which may convert the value to UTF-8 and so change its byte
  // count.
  int size = sqlite3_column_bytes(statement_, column);
  return data == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

std::int64_t SqlStatement::integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

}  // namespace tb
