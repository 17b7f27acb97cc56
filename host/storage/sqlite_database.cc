#include "storage/sqlite_database.h"

#include "support/files.h"

namespace tb {

namespace {

// Commits sync the folder too, after the rollback journal is deleted: without it a power cut
// soon after an acknowledged save can bring the journal back and roll the save back.
constexpr const char* kDurableCommits = "PRAGMA synchronous=EXTRA";

bool lockedByAnother(int resultCode) { return (resultCode & 0xff) == SQLITE_BUSY; }

}  // namespace

Error sqliteError(sqlite3* db, int resultCode) {
  bool sameCode = db != nullptr && sqlite3_errcode(db) == resultCode;
  return Error{sameCode ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode),
               lockedByAnother(resultCode)};
}

Result<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    Error err = sqliteError(db, rc);
    sqlite3_close_v2(db);
    return err;
  }
  sqlite3_extended_result_codes(db, 1);
  SqliteDatabase opened(db);
  // Setting the mode reads the file, so a window that holds the lock is waited for here too.
  opened.waitForLocks(kStoreLockWait);
  if (auto durable = opened.exec(kDurableCommits); !durable.ok()) return durable.error();
  return opened;
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
  if (this != &other) {
    close();
    db_ = other.db_;
    other.db_ = nullptr;
  }
  return *this;
}

SqliteDatabase::~SqliteDatabase() { close(); }

void SqliteDatabase::close() {
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

void SqliteDatabase::waitForLocks(std::chrono::milliseconds budget) {
  sqlite3_busy_timeout(db_, static_cast<int>(budget.count()));
}

Status SqliteDatabase::exec(std::string_view sql) {
  std::string text(sql);
  char* message = nullptr;
  int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    Error err{message != nullptr ? message : sqlite3_errstr(rc), lockedByAnother(rc)};
    sqlite3_free(message);
    return err;
  }
  return {};
}

Status createDatabaseDirectory(const std::filesystem::path& directory) {
  using std::filesystem::perms;
  return createDirectories(directory, perms::owner_all | perms::group_read | perms::group_exec |
                                          perms::others_read | perms::others_exec);
}

}  // namespace tb
