/*
 * Gives store tests a SQLite product store whose database, managed files and older asset folder
 * sit in one temporary tenant directory. The store is opened on first use and can be closed and
 * opened again on the same files, which is how tests reach the work done at opening. Helpers that
 * run SQL go through the store's own connection, so they see and change the same data as the calls
 * under test.
 */
#pragma once
// A product store in a private temporary folder, laid out as in a tenant data directory.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "product_store_calls.h"
#include "products/sqlite_product_store.h"
#include "seed_moments.h"
#include "storage/sqlite_statement.h"
#include "test_folders.h"

namespace tb::testing {

// The path helpers only compute names, apart from outside() and sources(), which also create their
// folder.
class ProductStoreFixture : public ::testing::Test {
 protected:
  std::filesystem::path dataDir() const { return temp_.path() / "tenant"; }
  std::filesystem::path root() const { return dataDir() / "产品素材库"; }
  std::filesystem::path legacyRoot() const { return dataDir() / "product-assets"; }
  std::filesystem::path databasePath() const { return dataDir() / "products.db"; }
  // A folder beside the tenant directory for files the store must never touch.
  std::filesystem::path outside() const {
    auto path = temp_.path() / "outside";
    std::filesystem::create_directories(path);
    return path;
  }
  std::filesystem::path sources() const {
    auto path = temp_.path() / "sources";
    std::filesystem::create_directories(path);
    return path;
  }

  const TempFolder& temp() const { return temp_; }

  // Opens on demand, also after closeStore(). A reference kept from an earlier call is dead once
  // reopen() or closeStore() has run, so call this again each time.
  SqliteProductStore& store() {
    if (!store_) reopen();
    return *store_;
  }
  void reopen() {
    // The old store is closed before the new one opens the same database, so the two never
    // overlap.
    store_.reset();
    auto opened = SqliteProductStore::newProductStore(databasePath(), root(), chinaMorningSeed());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    store_ = std::move(opened).value();
  }
  void closeStore() { store_.reset(); }

  ProductRecord saveProduct(const std::string& id, const std::string& name = "测试产品") {
    return saveNamedProduct(store(), id, name);
  }

  void exec(const std::string& sql) {
    auto done = store().database().exec(sql);
    ASSERT_TRUE(done.ok()) << sql << ": " << done.error().message;
  }

  // Reads the first column of the first row. It gives -1 when the query fails or has no row, which
  // no COUNT can equal.
  std::int64_t count(const std::string& sql) {
    auto statement = SqliteStatement::prepare(store().database().handle(), sql);
    EXPECT_TRUE(statement.ok());
    if (!statement.ok()) return -1;
    auto row = statement->step();
    return row.ok() && row.value() ? statement->columnInt(0) : -1;
  }

  // Writes the row alone, past the store's import: no file is created and the path and kind go in
  // unchecked, which lets tests stage rows an import would not produce.
  void insertAssetRow(const std::string& id, const std::string& productId,
                      const std::string& managedPath, const std::string& mimeType = "image/jpeg",
                      const std::string& kind = "real-photo") {
    auto done = run(prepareWithTexts(store().database().handle(),
                                     "INSERT INTO product_assets (id, product_id, kind, name, mime_type, "
                                     "size, managed_path, created_at) "
                                     "VALUES (?, ?, ?, 'photo.jpg', ?, 1, ?, '2026-01-01T00:00:00Z')",
                                     {id, productId, kind, mimeType, managedPath}));
    ASSERT_TRUE(done.ok()) << done.error().message;
  }

  std::filesystem::path writeSource(const std::string& name, const std::string& bytes) {
    auto path = sources() / name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is returned. An existing file of that name is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Every file below `folder`, relative names, sorted.
  static std::vector<std::string> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    // A folder that does not exist counts as an empty one.
    if (!std::filesystem::exists(folder, ec)) return out;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
      if (!it->is_directory())
        out.push_back(std::filesystem::relative(it->path(), folder).string());
    }
    // Directory iteration has no fixed order, so listings can be compared only after sorting.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  // Declared before the store so that it is destroyed after it: the database closes before its
  // folder goes.
  TempFolder temp_;
  std::unique_ptr<SqliteProductStore> store_;
};

}  // namespace tb::testing
