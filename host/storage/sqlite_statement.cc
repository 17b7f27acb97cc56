/*
 * Prepares SQL, binds values, steps through rows and reads columns, turning SQLite result codes
 * into Result and Status. prepare hands the compiled statement to one owning object, whose
 * destructor finalizes it. Failed binds and steps both get their error from sqliteError. step does
 * the waiting for locks, and run as well as the free functions build on it.
 */
#include "storage/sqlite_statement.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "storage/sqlite_database.h"

namespace tb {

Result<SqliteStatement> SqliteStatement::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return sqliteError(db, rc);
  }
  return SqliteStatement(db, stmt);
}

// The source is left with a null statement, which sqlite3_finalize ignores; otherwise both
// destructors would finalize the same one.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_),
      stmt_(std::exchange(other.stmt_, nullptr)),
      lockWait_(other.lockWait_),
      midway_(other.midway_),
      lastFailure_(other.lastFailure_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    // The statement held so far must be finalized before its pointer is overwritten, or it would
    // leak. The self-assignment test keeps this from destroying the statement being moved.
    sqlite3_finalize(stmt_);
    db_ = other.db_;
    stmt_ = std::exchange(other.stmt_, nullptr);
    lockWait_ = other.lockWait_;
    midway_ = other.midway_;
    lastFailure_ = other.lastFailure_;
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

Status SqliteStatement::checked(int resultCode) const {
  if (resultCode == SQLITE_OK) return okStatus();
  return sqliteError(db_, resultCode);
}

Status SqliteStatement::bind(int index, std::string_view text) {
  return checked(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                   SQLITE_TRANSIENT));
}

Status SqliteStatement::bind(int index, std::int64_t value) {
  return checked(sqlite3_bind_int64(stmt_, index, value));
}

Status SqliteStatement::bind(int index, double value) {
  return checked(sqlite3_bind_double(stmt_, index, value));
}

Status SqliteStatement::bindTexts(int firstIndex, std::initializer_list<std::string_view> texts) {
  int index = firstIndex;
  for (std::string_view text : texts) {
    // Stops at the first failure and leaves the earlier parameters bound. With firstIndex 2, two
    // texts go to parameters 2 and 3.
    if (auto bound = bind(index++, text); !bound.ok()) return bound;
  }
  return okStatus();
}

Result<bool> SqliteStatement::step() {
  // The budget starts anew with each call. With 5 ms, step sleeps 1 and 2 ms, then gives up, since
  // a further 4 ms would pass the deadline. With zero, the first failure returns at once.
  const auto deadline = std::chrono::steady_clock::now() + lockWait_;
  std::chrono::milliseconds pause{1};
  for (;;) {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
      midway_ = true;
      return true;
    }
    if (rc == SQLITE_DONE) {
      midway_ = false;
      return false;
    }
    Error error = sqliteError(db_, rc);
    // A failed step leaves the statement needing a reset before it can run again.
    sqlite3_reset(stmt_);
    lastFailure_ = rc;
    // Once rows were returned, a retry after the reset would start again at the first row and
    // deliver rows twice, so the error goes to the caller instead.
    if (!error.retryable || midway_ || std::chrono::steady_clock::now() + pause > deadline) {
      midway_ = false;
      return error;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(16));
  }
}

Status SqliteStatement::run() {
  for (;;) {
    auto row = step();
    if (!row.ok()) return row.error();
    if (!*row) return okStatus();
  }
}

std::int64_t SqliteStatement::changes() const { return sqlite3_changes64(db_); }

int SqliteStatement::columnType(int column) const { return sqlite3_column_type(stmt_, column); }

std::string SqliteStatement::columnText(int column) const {
  std::string text;
  readText(column, text);  // NULL reads as empty
  return text;
}

bool SqliteStatement::readText(int column, std::string& out) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  if (text == nullptr) return false;
  // The length is asked for after the text, so it counts the bytes of that text form; assigning by
  // length also keeps embedded zero bytes.
  out.assign(reinterpret_cast<const char*>(text),
             static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  return true;
}

std::int64_t SqliteStatement::columnInt(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

double SqliteStatement::columnDouble(int column) const {
  return sqlite3_column_double(stmt_, column);
}

Result<SqliteStatement> prepareWithTexts(sqlite3* db, std::string_view sql,
                                         std::initializer_list<std::string_view> texts) {
  auto stmt = SqliteStatement::prepare(db, sql);
  if (!stmt.ok()) return stmt;
  if (auto bound = stmt->bindTexts(1, texts); !bound.ok()) return bound.error();
  return stmt;
}

// Takes the statement by value, so it is finalized on return.
Status run(Result<SqliteStatement> statement) {
  if (!statement.ok()) return statement.error();
  return statement->run();
}

}  // namespace tb
