#pragma once
// Another process's connection holding a lock on a database file, as another window does
// while it reads or saves: opened with the plain library and begun with `beginSql`.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace tb::testing {

class HeldSqliteLock {
 public:
  // "BEGIN; SELECT ..." holds a read lock; "BEGIN EXCLUSIVE" the write lock.
  HeldSqliteLock(const std::filesystem::path& file, const char* beginSql) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db_, beginSql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
  }
  ~HeldSqliteLock() {
    release();
    sqlite3_close(db_);
  }
  HeldSqliteLock(const HeldSqliteLock&) = delete;
  HeldSqliteLock& operator=(const HeldSqliteLock&) = delete;

  void release() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tb::testing
