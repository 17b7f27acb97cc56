// The store connections as the application object opens them: their durability setting and
// an opening that meets another window's lock.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "app/app.h"
#include "customers/sqlite_customer_store.h"
#include "customers/sqlite_order_store.h"
#include "documents/sqlite_document_store.h"
#include "products/sqlite_product_store.h"
#include "framework/operation_table.h"
#include "held_sqlite_lock.h"
#include "storage/sqlite_statement.h"
#include "support/timestamps.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::HeldSqliteLock;
using testing::IsolatedUserFolders;

std::int64_t synchronousOf(SqliteDatabase& db) {
  auto asked = SqliteStatement::prepare(db.handle(), "PRAGMA synchronous");
  if (!asked.ok() || !asked->step().ok()) return -1;
  return asked->columnInt(0);
}

// A commit also syncs the folder after deleting its journal (EXTRA = 3), so a save that was
// acknowledged is not rolled back by a power cut.
TEST(StoreConnectionTest, EveryStoreCommitsDurably) {
  IsolatedUserFolders folders;
  App app({}, defaultBrand());
  auto customers = app.customerDatabase();
  auto products = app.productDatabase();
  auto documents = app.documentDatabase();
  auto orders = app.orderDatabase();
  ASSERT_TRUE(customers.ok() && products.ok() && documents.ok() && orders.ok());
  EXPECT_EQ(synchronousOf(dynamic_cast<SqliteCustomerStore&>(**customers).database()), 3);
  EXPECT_EQ(synchronousOf(dynamic_cast<SqliteProductStore&>(**products).database()), 3);
  EXPECT_EQ(synchronousOf(dynamic_cast<SqliteDocumentStore&>(**documents).database()), 3);
  EXPECT_EQ(synchronousOf(dynamic_cast<SqliteOrderStore&>(**orders).database()), 3);
  app.shutdown(nullptr);
}

// A document window opened while another process held the write lock for longer than the
// opening waits: that call fails, and the next one, once the lock is gone, opens the store.
TEST(StoreConnectionTest, AnOpeningRefusedByALockIsTriedAgainOnTheNextCall) {
  IsolatedUserFolders folders;
  fs::path file = folders.config() / "TarnwickBox" / "documents.db";
  std::string id;
  {
    auto seeded = SqliteDocumentStore::open(file);
    ASSERT_TRUE(seeded.ok()) << seeded.error().message;
    DocumentRecord record;
    record.toolId = "quotation";
    record.payload = "{}";
    auto saved = (*seeded)->save(record, nowUtc());
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    id = saved->id;
  }
  App app({}, defaultBrand());
  OperationTable table;
  app.bindOperations(table);

  HeldSqliteLock lock(file, "BEGIN EXCLUSIVE");
  CallResult refused = table.call("ListDocuments", std::string_view("[]"));
  EXPECT_EQ(refused.status, CallResult::Outcome::failed);
  EXPECT_EQ(refused.body, "open document database: database is locked");
  lock.release();

  CallResult listed = table.call("ListDocuments", std::string_view("[]"));
  ASSERT_EQ(listed.status, CallResult::Outcome::ok) << listed.body;
  EXPECT_NE(listed.body.find(id), std::string::npos) << listed.body;
  app.shutdown(nullptr);
}

}  // namespace
}  // namespace tb
