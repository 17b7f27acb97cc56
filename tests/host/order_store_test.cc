#include "customers/sqlite_order_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "hostile_ids.h"
#include "support/record_id.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// 2026-08-01T10:00:00Z plus `seconds` and `nanos`.
SystemTime at(int seconds, int nanos = 0) {
  return SystemTime{std::chrono::seconds(1785578400 + seconds) + std::chrono::nanoseconds(nanos)};
}

CustomerRecord customer(const std::string& id, const std::string& company) {
  CustomerRecord c = newCustomerRecord(id);
  c.company = company;
  c.contactName = "Someone Else";
  return c;
}

OrderRecord order(const std::string& id, const std::string& payload = "{}") {
  OrderRecord o;
  o.id = id;
  o.orderNumber = "SO-" + id;
  o.status = "待发货";
  o.amount = 1250.5;
  o.currency = "USD";
  o.payload = payload;
  return o;
}

std::vector<std::string> idsOf(const Result<std::vector<OrderRecord>>& orders) {
  std::vector<std::string> ids;
  if (!orders.ok()) return {"error: " + orders.error().message};
  for (const auto& o : orders.value()) ids.push_back(o.id);
  return ids;
}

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
  while (sqlite3_step(stmt) == SQLITE_ROW)
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  EXPECT_EQ(names,
            (std::vector<std::string>{"orders_customer_updated_at_idx", "orders_updated_at_idx"}));
}

TEST_F(OrderStoreTest, SavesNeverTouchTheBinding) {
  OrderRecord smuggled = order("");
  smuggled.customerId = "atlas-home";
  smuggled.customerName = "Atlas";
  smuggled.customerSnapshot = "{}";
  OrderRecord created = save(smuggled, at(0, 120000000));
  EXPECT_EQ(created.id.size(), 36u);
  EXPECT_EQ(created.customerId, "");
  EXPECT_EQ(created.customerSnapshot, "");
  EXPECT_EQ(created.createdAt, "2026-08-01T10:00:00.12Z");
  EXPECT_EQ(created.updatedAt, created.createdAt);

  auto bound = store_->bindCustomer(created.id, customer("atlas-home", "Atlas Home GmbH"), at(5));
  ASSERT_TRUE(bound.ok()) << bound.error().message;
  EXPECT_EQ(bound->updatedAt, "2026-08-01T10:00:05Z");

  OrderRecord edit = created;
  edit.customerId = "";
  edit.customerName = "";
  edit.customerSnapshot = "";
  edit.status = "已完成";
  edit.createdAt = "1999-01-01T00:00:00Z";
  OrderRecord saved = save(edit, at(9));
  EXPECT_EQ(saved.customerId, "atlas-home");
  EXPECT_EQ(saved.customerName, "Atlas Home GmbH");
  EXPECT_EQ(saved.customerSnapshot, bound->customerSnapshot);
  EXPECT_EQ(saved.createdAt, created.createdAt);
  EXPECT_EQ(saved.status, "已完成");
  EXPECT_EQ(encodeJson(toJson(store_->list()->at(0))), encodeJson(toJson(saved)));
}

TEST_F(OrderStoreTest, BindingSnapshotsTheWholeCustomerAndUnbindingClearsIt) {
  save(order("o-1"), at(0));
  const CustomerRecord first = customer("c-1", "First Co");
  auto bound = store_->bindCustomer("o-1", first, at(1));
  ASSERT_TRUE(bound.ok()) << bound.error().message;
  EXPECT_EQ(bound->customerName, "First Co");  // the company, not the contact person
  EXPECT_EQ(bound->customerSnapshot, encodeJson(toJson(first)));

  auto rebound = store_->bindCustomer("o-1", customer("c-2", "Second Co"), at(2));
  ASSERT_TRUE(rebound.ok());
  EXPECT_EQ(rebound->customerId, "c-2");
  EXPECT_EQ(idsOf(store_->listByCustomerId("c-1")), std::vector<std::string>{});
  EXPECT_EQ(idsOf(store_->listByCustomerId("c-2")), std::vector<std::string>{"o-1"});

  for (int round = 0; round < 2; ++round) {  // unbinding an unbound order only refreshes it
    auto unbound = store_->unbindCustomer("o-1", at(3 + round));
    ASSERT_TRUE(unbound.ok()) << unbound.error().message;
    EXPECT_EQ(unbound->customerId, "");
    EXPECT_EQ(unbound->customerName, "");
    EXPECT_EQ(unbound->customerSnapshot, "");
    EXPECT_EQ(unbound->updatedAt, round == 0 ? "2026-08-01T10:00:03Z" : "2026-08-01T10:00:04Z");
  }
}

TEST_F(OrderStoreTest, RefusalsAndTheirMessages) {
  save(order("o-1"), at(0));
  struct Case {
    const char* name;
    Result<OrderRecord> result;
    const char* message;
  };
  const Case cases[] = {
      {"empty payload", store_->save(order("o-2", ""), at(1)), "order payload must be valid JSON"},
      {"blank payload", store_->save(order("o-2", "  \n"), at(1)),
       "order payload must be valid JSON"},
      {"broken payload", store_->save(order("o-2", "{\"a\":"), at(1)),
       "order payload must be valid JSON"},
      {"two values", store_->save(order("o-2", "{} {}"), at(1)),
       "order payload must be valid JSON"},
      {"bind unknown order", store_->bindCustomer("o-9", customer("c-1", "C"), at(1)),
       "order not found"},
      {"bind blank customer", store_->bindCustomer("o-1", customer(" ", "C"), at(1)),
       "customer id is required"},
      {"unbind unknown order", store_->unbindCustomer("o-9", at(1)), "order not found"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.ok()) << c.name;
    EXPECT_EQ(c.result.error().message, c.message) << c.name;
  }
  EXPECT_EQ(idsOf(store_->list()), std::vector<std::string>{"o-1"});
  EXPECT_EQ(store_->list()->at(0).customerId, "");
}

// Every operation that takes an order or customer id, with every hostile id: refused, and
// the database file is byte for byte what it was.
TEST_F(OrderStoreTest, HostileIdsAreRefusedAndWriteNothing) {
  save(order("o-1"), at(0));
  ASSERT_TRUE(store_->bindCustomer("o-1", customer("c-1", "C"), at(1)).ok());
  const auto before = testing::folderSnapshot(folder_.path());
  auto message = [](const auto& result) { return result.ok() ? "ok" : result.error().message; };
  for (const auto& [label, id] : testing::hostileIds("o-1", folder_.path().string())) {
    const std::string problem(recordIdProblem(id));
    EXPECT_EQ(message(store_->save(order(id), at(2))), "invalid order id: " + problem) << label;
    EXPECT_EQ(message(store_->bindCustomer(id, customer("c-1", "C"), at(2))),
              "invalid order id: " + problem)
        << label;
    EXPECT_EQ(message(store_->bindCustomer("o-1", customer(id, "C"), at(2))),
              "invalid customer id: " + problem)
        << label;
    EXPECT_EQ(message(store_->unbindCustomer(id, at(2))), "invalid order id: " + problem) << label;
    EXPECT_EQ(message(store_->listByCustomerId(id)), "invalid customer id: " + problem) << label;
  }
  EXPECT_EQ(testing::folderSnapshot(folder_.path()), before);
}

TEST_F(OrderStoreTest, ListsNewestFirstThenById) {
  save(order("b"), at(1));
  save(order("a"), at(1));
  save(order("c"), at(0));
  save(order("old"), at(0, 500));
  ASSERT_TRUE(store_->bindCustomer("c", customer("c-1", "C"), at(2)).ok());
  ASSERT_TRUE(store_->bindCustomer("old", customer("c-1", "C"), at(1)).ok());
  EXPECT_EQ(idsOf(store_->list()), (std::vector<std::string>{"c", "a", "b", "old"}));
  EXPECT_EQ(idsOf(store_->listByCustomerId("c-1")), (std::vector<std::string>{"c", "old"}));
  EXPECT_EQ(idsOf(store_->listByCustomerId("  ")), std::vector<std::string>{});
  EXPECT_EQ(idsOf(store_->listByCustomerId(" c-1")), std::vector<std::string>{});
}

TEST_F(OrderStoreTest, ClosedStoresFailWithTheStepsMessage) {
  store_->close();
  store_->close();
  EXPECT_EQ(store_->list().error().message.rfind("list orders: ", 0), 0u);
  EXPECT_EQ(store_->save(order("x"), at(0)).error().message.rfind("get order: ", 0), 0u);
  EXPECT_EQ(store_->unbindCustomer("x", at(0)).error().message.rfind("unbind order customer: ", 0),
            0u);
}

}  // namespace
}  // namespace tb
