#pragma once
// A product store of either kind for the contract tests, with the few things a test does
// behind the store's back: the desk store on SQLite files in a temporary folder, or the team
// store on a fresh database of the test cluster with its desk cache in a temporary folder.
// Both start from an empty library (the desk store's demonstration products are removed).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/seed_moments.h"
#include "host/test_folders.h"
#include "pg_test_cluster.h"
#include "products/sqlite_product_store.h"
#include "storage/sqlite_statement.h"
#include "team/pg_product_store.h"

namespace tb::testing {

enum class ProductBackend { sqlite, postgres };

inline std::string backendName(const ::testing::TestParamInfo<ProductBackend>& info) {
  return info.param == ProductBackend::sqlite ? "SQLite" : "PostgreSQL";
}

inline constexpr const char* kTestTenant = "acme";

class ProductStoreBackend {
 public:
  explicit ProductStoreBackend(ProductBackend backend) : backend_(backend) {}

  // Opens the store; a failure fails the calling test (check with ASSERT_NO_FATAL_FAILURE).
  void open() {
    if (backend_ == ProductBackend::sqlite) {
      auto opened = SqliteProductStore::newProductStore(temp_.path() / "tenant" / "products.db",
                                                        managedRoot(), chinaMorningSeed());
      ASSERT_TRUE(opened.ok()) << opened.error().message;
      sqlite_ = std::move(opened).value();
      auto seeded = sqlite_->list();
      ASSERT_TRUE(seeded.ok()) << seeded.error().message;
      for (const auto& product : seeded.value()) ASSERT_TRUE(sqlite_->remove(product.id).ok());
      return;
    }
    database_ = PgTestCluster::shared().createDatabase();
    auto session = TeamSession::open({clusterSocketSetting(database_), {}, kTestTenant, "0.3.7"});
    ASSERT_TRUE(session.ok()) << session.error().message;
    session_ = std::move(session).value();
    auto opened = PgProductStore::open(session_, deskCache());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    pg_ = std::move(opened).value();
  }

  bool postgres() const { return backend_ == ProductBackend::postgres; }
  ProductStore& store() { return postgres() ? static_cast<ProductStore&>(*pg_) : *sqlite_; }
  SqliteProductStore& sqlite() { return *sqlite_; }
  PgProductStore& pg() { return *pg_; }
  const std::shared_ptr<TeamSession>& session() const { return session_; }
  const std::string& database() const { return database_; }

  const TempFolder& temp() const { return temp_; }
  std::filesystem::path managedRoot() const { return temp_.path() / "tenant" / "产品素材库"; }
  std::filesystem::path deskCache() const { return temp_.path() / "cache"; }
  std::filesystem::path sources() const {
    auto path = temp_.path() / "sources";
    std::filesystem::create_directories(path);
    return path;
  }
  std::filesystem::path writeSource(const std::string& name, const std::string& bytes) const {
    auto path = sources() / name;
    writeText(path, bytes);
    return path;
  }

  // `sql` on the team database as its superuser, in the tenant's schema.
  std::vector<std::vector<std::string>> admin(const std::string& sql) const {
    return PgTestCluster::shared().admin(database_, "SET search_path TO " + std::string(kTestTenant) + "; " + sql);
  }
  void execSqlite(const std::string& sql) {
    auto done = sqlite_->database().exec(sql);
    ASSERT_TRUE(done.ok()) << sql << ": " << done.error().message;
  }

  std::int64_t rowsOf(const std::string& table) {
    if (postgres()) {
      auto rows = admin("SELECT count(*) FROM " + table);
      return rows.empty() ? -1 : std::stoll(rows[0][0]);
    }
    auto statement = SqliteStatement::prepare(sqlite_->database().handle(), "SELECT COUNT(*) FROM " + table);
    if (!statement.ok()) return -1;
    auto row = statement->step();
    return row.ok() && row.value() ? statement->columnInt(0) : -1;
  }

  // Replaces a stored product's JSON text.
  void setPayload(const std::string& id, const std::string& payload) {
    if (postgres()) {
      admin("UPDATE products SET payload = $p$" + payload + "$p$ WHERE id = $i$" + id + "$i$");
      return;
    }
    auto done = run(prepareWithTexts(sqlite_->database().handle(), "UPDATE products SET payload = ? WHERE id = ?",
                                     {payload, id}));
    ASSERT_TRUE(done.ok()) << done.error().message;
  }

  // From now on the database refuses a new asset row once one is stored, with "disk is full".
  void refuseSecondAssetRow() {
    if (postgres()) {
      admin(
          "CREATE FUNCTION refuse_second() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
          "IF (SELECT count(*) FROM product_assets) >= 1 THEN RAISE EXCEPTION 'disk is full'; END IF; "
          "RETURN NEW; END $$; CREATE TRIGGER refuse_second BEFORE INSERT ON product_assets "
          "FOR EACH ROW EXECUTE FUNCTION refuse_second()");
      return;
    }
    execSqlite(
        "CREATE TRIGGER refuse_second BEFORE INSERT ON product_assets "
        "WHEN (SELECT COUNT(*) FROM product_assets) >= 1 BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  }
  void allowAssetRows() {
    if (postgres()) {
      admin("DROP TRIGGER refuse_second ON product_assets; DROP FUNCTION refuse_second()");
      return;
    }
    execSqlite("DROP TRIGGER refuse_second");
  }

  // Where the thumbnail of `asset` is kept on this desk.
  std::filesystem::path thumbnailFile(const ProductAsset& asset) {
    if (!postgres()) return thumbnailPathFor(asset.managedPath);
    auto rows = admin("SELECT sha256 FROM product_assets WHERE id = $i$" + asset.id + "$i$");
    if (rows.empty()) return {};
    return deskCache() / "thumbnails" / (rows[0][0] + ".jpg");
  }

  // Every file the store keeps on this desk (relative names, sorted), and for the team store
  // also one entry per stored content.
  std::vector<std::string> storedFiles() {
    auto out = filesBelow(postgres() ? deskCache() : managedRoot());
    if (postgres()) {
      for (auto& row : admin("SELECT sha256 FROM asset_contents ORDER BY sha256")) out.push_back("content " + row[0]);
    }
    return out;
  }

  static std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_directory()) out.push_back(std::filesystem::relative(it->path(), folder).string());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  ProductBackend backend_;
  TempFolder temp_;
  std::unique_ptr<SqliteProductStore> sqlite_;
  std::string database_;
  std::shared_ptr<TeamSession> session_;
  std::unique_ptr<PgProductStore> pg_;
};

}  // namespace tb::testing
