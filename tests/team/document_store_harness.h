#pragma once
// The document store of each backend with what its tests need around it: a second store on
// the same records (another window on the desk, another seat on the team server), a view of
// everything stored, and a way to set a version's timestamp behind the store's back.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "documents/sqlite_document_store.h"
#include "host/hostile_ids.h"
#include "host/test_folders.h"
#include "pg_test_cluster.h"
#include "team/pg_document_store.h"
#include "team/team_session.h"

namespace tb::testing {

inline constexpr const char* kTeamTenant = "acme";

// A session on `database` for `seat`, or a failed test.
inline std::shared_ptr<TeamSession> openTeamSession(const std::string& database, const std::string& seat) {
  TeamSessionConfig config;
  config.setting = clusterSocketSetting(database);
  config.setting.seat = seat;
  config.tenantCode = kTeamTenant;
  config.programVersion = "0.3.7";
  auto session = TeamSession::open(std::move(config));
  EXPECT_TRUE(session.ok()) << session.error().message;
  return session.ok() ? std::move(session).value() : nullptr;
}

inline std::unique_ptr<DocumentStore> openPgDocuments(std::shared_ptr<TeamSession> session) {
  auto store = PgDocumentStore::open(std::move(session));
  EXPECT_TRUE(store.ok()) << store.error().message;
  return store.ok() ? std::move(store).value() : nullptr;
}

// A fresh database whose own collation sorts text as people read it (ICU, en-US), as a
// company's server usually does: the store must not depend on a byte-order default.
inline std::string createPeopleSortedDatabase() {
  static int made = 0;
  std::string name = "documents_" + std::to_string(++made);
  PgTestCluster::shared().admin(
      "postgres", "CREATE DATABASE " + name + " TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en-US'");
  return name;
}

// `text` as an SQL string literal, for the tests' own statements.
inline std::string sqlText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

class DocumentStoreHarness {
 public:
  virtual ~DocumentStoreHarness() = default;
  bool opened() const { return store_ != nullptr; }
  DocumentStore& store() { return *store_; }
  // Another store on the same records: another window on this desk, another seat ("李雷") on
  // the team server.
  virtual std::unique_ptr<DocumentStore> openOther() = 0;
  // The updatedBy this store writes: none on the desk, the seat ("王丽") on the team server.
  virtual std::string seat() const = 0;
  // True when saves are dated by the time the caller passes, false when by the server's clock.
  virtual bool callerClock() const = 0;
  // Everything stored, to show that a call wrote nothing.
  virtual std::string storedState() = 0;
  // A folder that holds the store's data, for hostile ids naming it.
  virtual std::string dataFolder() const = 0;
  virtual void setUpdatedAt(const std::string& id, std::int64_t version, const std::string& stamp) = 0;

 protected:
  std::unique_ptr<DocumentStore> store_;
};

class SqliteDocumentHarness final : public DocumentStoreHarness {
 public:
  SqliteDocumentHarness() { store_ = open(); }
  std::unique_ptr<DocumentStore> openOther() override { return open(); }
  std::string seat() const override { return ""; }
  bool callerClock() const override { return true; }
  std::string storedState() override {
    std::string state;
    for (const auto& [name, content] : folderSnapshot(folder_.path())) state += name + "\n" + content + "\n";
    return state;
  }
  std::string dataFolder() const override { return folder_.path().string(); }
  void setUpdatedAt(const std::string& id, std::int64_t version, const std::string& stamp) override {
    auto other = SqliteDocumentStore::open(path());
    ASSERT_TRUE(other.ok()) << other.error().message;
    std::string sql = "UPDATE document_versions SET updated_at = " + sqlText(stamp) + " WHERE id = " + sqlText(id) +
                      " AND version = " + std::to_string(version);
    ASSERT_TRUE((*other)->database().exec(sql).ok());
  }

 private:
  std::filesystem::path path() const { return folder_.path() / "tenant" / "documents.db"; }
  std::unique_ptr<DocumentStore> open() {
    auto opened = SqliteDocumentStore::open(path());
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? std::move(opened).value() : nullptr;
  }
  TempFolder folder_;
};

class PgDocumentHarness final : public DocumentStoreHarness {
 public:
  PgDocumentHarness() : database_(createPeopleSortedDatabase()) {
    store_ = openPgDocuments(openTeamSession(database_, "王丽"));
  }
  std::unique_ptr<DocumentStore> openOther() override {
    return openPgDocuments(openTeamSession(database_, "李雷"));
  }
  std::string seat() const override { return "王丽"; }
  bool callerClock() const override { return false; }
  std::string storedState() override {
    std::string state;
    for (const char* sql : {"SELECT * FROM acme.document_versions ORDER BY id, version",
                            "SELECT count(*) FROM acme.save_receipts"}) {
      for (const auto& row : admin(sql)) {
        for (const auto& value : row) state += value + "|";
        state += "\n";
      }
    }
    return state;
  }
  std::string dataFolder() const override { return PgTestCluster::shared().socketFolder().string(); }
  void setUpdatedAt(const std::string& id, std::int64_t version, const std::string& stamp) override {
    admin("UPDATE acme.document_versions SET updated_at = " + sqlText(stamp) + " WHERE id = " + sqlText(id) +
          " AND version = " + std::to_string(version));
  }
  const std::string& database() const { return database_; }
  std::vector<std::vector<std::string>> admin(const std::string& sql) {
    return PgTestCluster::shared().admin(database_, sql);
  }

 private:
  std::string database_;
};

// A stored timestamp read back: RFC 3339 UTC with up to nine fractional digits.
inline bool parseStamp(const std::string& stamp, SystemTime& out) {
  int y, mo, d, h, mi, s, used = 0;
  if (std::sscanf(stamp.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) return false;
  std::chrono::nanoseconds fraction{0};
  std::size_t at = static_cast<std::size_t>(used);
  if (at < stamp.size() && stamp[at] == '.') {
    long long scale = 100000000, nanos = 0;
    for (++at; at < stamp.size() && std::isdigit(static_cast<unsigned char>(stamp[at])) && scale > 0; ++at) {
      nanos += (stamp[at] - '0') * scale;
      scale /= 10;
    }
    fraction = std::chrono::nanoseconds(nanos);
  }
  if (stamp.substr(at) != "Z") return false;
  using namespace std::chrono;
  out = SystemTime(sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s}) + fraction;
  return formatRfc3339Nano(out) == stamp;
}

}  // namespace tb::testing
