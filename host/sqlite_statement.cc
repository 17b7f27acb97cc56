/*
 * Wraps a prepared statement whose bind calls report failure at once, so a caller checks each bind
 * before stepping. step() maps SQLite's row and done codes to true and false, and run() is built
 * on it. The free functions chain these stages: prepareWithTexts() compiles and binds, and its
 * result can be handed straight to the free run(), which passes an earlier error through
 * unexecuted.
 */
#include "sqlite_statement.h"

#include "sqlite_database.h"

namespace tb {

Result<SqliteStatement> SqliteStatement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite leaves stmt null on failure, so this does nothing and the connection's message is
    // still there for sqliteError.
    sqlite3_finalize(stmt);
    return sqliteError(db, rc);
  }
  return SqliteStatement(db, stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_) {
  other.stmt_ = nullptr;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

Status SqliteStatement::bindText(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite take its copy during the call, so value may view a temporary.
  int rc = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                             SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) return sqliteError(db_, rc);
  return okStatus();
}

Status SqliteStatement::bindReal(int index, double value) {
  int rc = sqlite3_bind_double(stmt_, index, value);
  if (rc != SQLITE_OK) return sqliteError(db_, rc);
  return okStatus();
}

Status SqliteStatement::bindTexts(int firstIndex, std::initializer_list<std::string_view> texts) {
  int index = firstIndex;
  for (std::string_view text : texts) {
    // Stops at the first failure: with firstIndex 1 and three texts, a failure at 2 leaves 1 bound
    // and 3 untouched.
    if (auto bound = bindText(index++, text); !bound.ok()) return bound;
  }
  return okStatus();
}

Result<bool> SqliteStatement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return sqliteError(db_, rc);
}

Status SqliteStatement::run() {
  for (;;) {
    // Rows that do appear are stepped over and dropped; only an error or the end leaves the loop.
    auto row = step();
    if (!row.ok()) return row.error();
    if (!row.value()) return okStatus();
  }
}

std::string SqliteStatement::text(int column) const {
  const unsigned char* data = sqlite3_column_text(stmt_, column);
  if (data == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(data),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

double SqliteStatement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::int64_t SqliteStatement::integer(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

Result<SqliteStatement> prepareWithTexts(sqlite3* db, std::string_view sql,
                                         std::initializer_list<std::string_view> texts) {
  auto stmt = SqliteStatement::prepare(db, sql);
  if (!stmt.ok()) return stmt;
  // On a failed bind the local stmt is destroyed, which finalizes the statement.
  if (auto bound = stmt->bindTexts(1, texts); !bound.ok()) return bound.error();
  return stmt;
}

// Taking the result by value means the statement is finalized by the time the call is over,
// whether it ran or not.
Status run(Result<SqliteStatement> statement) {
  if (!statement.ok()) return statement.error();
  return statement->run();
}

}  // namespace tb
