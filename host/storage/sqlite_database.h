#pragma once
// One SQLite connection, opened by plain path. Every store owns one.
// Thread safety: the connection is opened in serialized mode, so it may be used from several
// threads; stores still serialise their own multi-statement work.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include <sqlite3.h>

#include "support/result.h"

namespace tb {

// How long a store's connection waits for another window process that holds the write lock.
inline constexpr std::chrono::milliseconds kStoreLockWait{5000};

class SqliteDatabase {
 public:
  // Opens (creating when missing) the database file, with commits that survive a power cut
  // once they return (synchronous=EXTRA). Reads the file, so a file that is no database fails
  // here. Waits up to kStoreLockWait for another connection's lock, and keeps that wait for
  // later statements until waitForLocks changes it. Errors carry SQLite's own text.
  static Result<SqliteDatabase> open(const std::filesystem::path& path);

  SqliteDatabase(SqliteDatabase&& other) noexcept;
  SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  sqlite3* handle() const { return db_; }
  // Lets every statement of this connection wait up to `budget` for another connection's
  // lock instead of failing at once with "database is locked". Zero: fail at once again.
  void waitForLocks(std::chrono::milliseconds budget);
  // Runs statements without results (schema, pragmas).
  Status exec(std::string_view sql);
  void close();

 private:
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

// The one place SQLite's error codes become our messages: the connection's message when
// there is one, otherwise the text of the result code. A lock held by another connection
// ("database is locked") gives a retryable error. exec's errors follow the same rule.
Error sqliteError(sqlite3* db, int resultCode);

// Creates `directory` and its missing parents with permission bits 0755.
Status createDatabaseDirectory(const std::filesystem::path& directory);

}  // namespace tb
