// The desk's order store as only it is: its file and the caller's clock. The cases every
// order store meets, this one included: tests/team/order_store_contract_test.cc.
#include "customers/sqlite_order_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "order_test_records.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

using testing::at;
using testing::customer;
using testing::idsOf;
using testing::order;

class OrderStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = SqliteOrderStore::open(folder_.path() / "orders" / "orders.db");
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    store_ = std::move(opened).value();
  }
  OrderRecord save(const OrderRecord& o, SystemTime now) {
    auto saved = store_->save(o, now);
    EXPECT_TRUE(saved.ok()) << saved.error().message;
    return saved.ok() ? saved.value() : OrderRecord{};
  }

  TempFolder folder_;
  std::unique_ptr<SqliteOrderStore> store_;
};

// Looks at the schema through a second, independent connection. The condition on sql leaves out
// the indexes SQLite makes by itself for key and unique constraints, which have no SQL text.
TEST_F(OrderStoreTest, CreatesTheTableAndBothIndexes) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_.path() / "orders" / "orders.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(
      sqlite3_prepare_v2(
          db,
          "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name",
          -1, &stmt, nullptr),
      SQLITE_OK);
  std::vector<std::string> names;
  // SQLite's text pointer is valid only until the next step, so each name is copied into a string
  // at once.
  while (sqlite3_step(stmt) == SQLITE_ROW)
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  // The statement must be finalized before the close; with one still open, sqlite3_close refuses
  // and leaves the connection open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  EXPECT_EQ(names,
            (std::vector<std::string>{"orders_customer_updated_at_idx", "orders_updated_at_idx"}));
}

// Dated by the caller's clock, so equal times are possible; the team's store dates by the
// server's (the order of both: order_store_contract_test.cc).
TEST_F(OrderStoreTest, ListsNewestFirstThenById) {
  save(order("b"), at(1));
  save(order("a"), at(1));
  save(order("c"), at(0));
  save(order("old"), at(0, 500));
  ASSERT_TRUE(store_->bindCustomer("c", customer("c-1", "C"), at(2)).ok());
  ASSERT_TRUE(store_->bindCustomer("old", customer("c-1", "C"), at(1)).ok());
  EXPECT_EQ(idsOf(store_->list()), (std::vector<std::string>{"c", "a", "b", "old"}));
  EXPECT_EQ(idsOf(store_->listByCustomerId("c-1")), (std::vector<std::string>{"c", "old"}));
  // A blank id yields an empty list rather than an error. The id with a leading space isn't
  // trimmed, so it doesn't match c-1.
  EXPECT_EQ(idsOf(store_->listByCustomerId("  ")), std::vector<std::string>{});
  EXPECT_EQ(idsOf(store_->listByCustomerId(" c-1")), std::vector<std::string>{});
}

}  // namespace
}  // namespace tb
