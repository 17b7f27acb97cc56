#include "storage/sqlite_backup.h"

#include <memory>
#include <string>

#include <sqlite3.h>

#include "storage/sqlite_database.h"
#include "support/errors.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

struct Closer {
  // sqlite3_close_v2 also accepts a connection with unfinished statements and delays the real
  // close until they are finalized.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Result<Connection> openConnection(const fs::path& path, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
  // Takes ownership before rc is checked, because SQLite usually hands out a handle even when
  // opening fails, and it must still be closed.
  Connection connection(db);
  if (rc != SQLITE_OK) return sqliteError(db, rc);
  sqlite3_busy_timeout(db, static_cast<int>(kStoreLockWait.count()) * 2);
  return connection;
}

}  // namespace

Status copyDatabase(const fs::path& source, const fs::path& target) {
  const std::string name = source.filename().string();
  // Without the create flag, a missing source is an error instead of a new empty database.
  Result<Connection> from = openConnection(source, SQLITE_OPEN_READONLY);
  if (!from.ok()) return errorf("copy database %s: %w", name, from.error());
  Result<Connection> to = openConnection(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  if (!to.ok()) return errorf("copy database %s: %w", name, to.error());
  sqlite3_backup* backup = sqlite3_backup_init(to->get(), "main", from->get(), "main");
  // SQLite records a failed init on the destination connection, so the error is read from there.
  if (backup == nullptr) return errorf("copy database %s: %w", name, sqliteError(to->get(), sqlite3_errcode(to->get())));
  // All pages in one step: one read transaction, so the copy is one committed state.
  int rc = sqlite3_backup_step(backup, -1);
  // Busy and locked are the retryable results: up to 100 more tries with 50 ms pauses, about 5
  // seconds of sleep besides any waiting inside SQLite.
  for (int tries = 0; (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && tries < 100; ++tries) {
    sqlite3_sleep(50);
    rc = sqlite3_backup_step(backup, -1);
  }
  const int finished = sqlite3_backup_finish(backup);
  // The step result is checked as well as the finish result, because sqlite3_backup_finish does
  // not report a step that ended busy or locked; spent retries would otherwise pass as success.
  if (rc != SQLITE_DONE) return errorf("copy database %s: %s", name, sqlite3_errstr(rc));
  if (finished != SQLITE_OK) return errorf("copy database %s: %w", name, sqliteError(to->get(), finished));
  return okStatus();
}

Status checkDatabaseIntegrity(const fs::path& path) {
  const std::string name = path.filename().string();
  Result<Connection> db = openConnection(path, SQLITE_OPEN_READONLY);
  if (!db.ok()) return errorf("database %s is damaged: %w", name, db.error());
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db->get(), "PRAGMA integrity_check", -1, &statement, nullptr);
  if (rc != SQLITE_OK) return errorf("database %s is damaged: %w", name, sqliteError(db->get(), rc));
  std::string first;
  rc = sqlite3_step(statement);
  // Only the first row is read: it is "ok" for an intact database and otherwise describes a
  // problem.
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  }
  // Captured before the finalize call, which may change the connection's error state. An empty
  // message stands for "no step error".
  Error stepError = rc == SQLITE_ROW || rc == SQLITE_DONE ? Error{} : sqliteError(db->get(), rc);
  sqlite3_finalize(statement);
  if (!stepError.message.empty()) return errorf("database %s is damaged: %w", name, stepError);
  // If the step ended without a row, first is still empty and is reported as "no answer".
  if (first != "ok") return errorf("database %s is damaged: %s", name, first.empty() ? "no answer" : first);
  return okStatus();
}

}  // namespace tb
