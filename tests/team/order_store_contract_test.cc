// The order store's contract, one table of cases run against both stores: SQLite on this desk
// (a temporary file) and PostgreSQL on the team server (a fresh database of the test
// cluster). Then what only the team's store has to show: seats and the server's clock, seats
// creating one order at the same moment, hostile texts and amounts kept as the desk keeps
// them, byte order under any collation, an unreachable server.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <barrier>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "customers/sqlite_order_store.h"
#include "host/hostile_ids.h"
#include "host/order_test_records.h"
#include "host/test_folders.h"
#include "support/record_id.h"
#include "team/pg_order_store.h"
#include "team/team_errors.h"
#include "team_store_fixture.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::Implementation;
using testing::implementationName;
using testing::kOtherSeat;
using testing::kSeat;
using testing::sqlLiteral;
using testing::TempFolder;
using testing::TeamTestDatabase;

using testing::at;
using testing::customer;
using testing::idsOf;
using testing::order;

// One implementation with its data, and the few looks and changes beside the store that a
// case needs.
class OrderBackend {
 public:
  virtual ~OrderBackend() = default;
  // A store on the orders; each call another connection (on the team server, the session of
  // a program on another desk, saving as `seat`).
  virtual std::unique_ptr<OrderStore> open(const std::string& seat = kSeat) = 0;
  // True when the store dates changes by the time the caller passes; the team's store uses
  // the server's clock instead.
  virtual bool datesByCallersClock() const = 0;
  virtual void setUpdatedAt(const std::string& id, const std::string& time) = 0;
  // Everything stored, to show that a call wrote nothing.
  virtual std::map<std::string, std::string> snapshot() = 0;
  // Whom a change by `seat` names as the last to change the order: the seat on the team
  // server, no one on the desk.
  virtual std::string author(const std::string& seat) const = 0;
};

class SqliteOrders final : public OrderBackend {
 public:
  std::unique_ptr<OrderStore> open(const std::string& = kSeat) override {
    auto store = SqliteOrderStore::open(path());
    EXPECT_TRUE(store.ok()) << store.error().message;
    return store.ok() ? std::move(store).value() : nullptr;
  }
  bool datesByCallersClock() const override { return true; }
  void setUpdatedAt(const std::string& id, const std::string& time) override {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    const std::string sql = "UPDATE orders SET updated_at = " + sqlLiteral(time) + " WHERE id = " + sqlLiteral(id);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  std::map<std::string, std::string> snapshot() override { return testing::folderSnapshot(folder_.path()); }
  std::string author(const std::string&) const override { return ""; }

 private:
  fs::path path() const { return folder_.path() / "orders" / "orders.db"; }
  TempFolder folder_;
};

class PgOrders final : public OrderBackend {
 public:
  PgOrders() = default;
  explicit PgOrders(std::string database) : database_(std::move(database)) {}
  std::unique_ptr<OrderStore> open(const std::string& seat = kSeat) override {
    auto session = database_.session(seat);
    if (!session) return nullptr;
    auto store = PgOrderStore::open(session);
    EXPECT_TRUE(store.ok()) << store.error().message;
    return store.ok() ? std::move(store).value() : nullptr;
  }
  bool datesByCallersClock() const override { return false; }
  void setUpdatedAt(const std::string& id, const std::string& time) override {
    database_.admin("UPDATE orders SET updated_at = " + sqlLiteral(time) + " WHERE id = " + sqlLiteral(id));
  }
  std::map<std::string, std::string> snapshot() override {
    return database_.snapshot(
        "SELECT id, concat_ws('|', encode(order_number, 'hex'), encode(status, 'hex'), amount, "
        "encode(currency, 'hex'), customer_id, encode(customer_name, 'hex'), customer_snapshot, payload, "
        "created_at, updated_at, updated_by) FROM orders");
  }
  std::string author(const std::string& seat) const override { return seat; }
  TeamTestDatabase& database() { return database_; }

 private:
  TeamTestDatabase database_;
};

class OrderStoreContract : public ::testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    if (GetParam() == Implementation::sqlite) {
      backend_ = std::make_unique<SqliteOrders>();
    } else {
      backend_ = std::make_unique<PgOrders>();
    }
    store_ = backend_->open();
    ASSERT_TRUE(store_);
  }
  OrderRecord save(const OrderRecord& o, SystemTime now) {
    auto saved = store_->save(o, now);
    EXPECT_TRUE(saved.ok()) << saved.error().message;
    return saved.ok() ? saved.value() : OrderRecord{};
  }
  // The change was dated `given` by the caller's clock, or now by the server's.
  void expectDated(const std::string& written, SystemTime given) {
    if (backend_->datesByCallersClock()) {
      EXPECT_EQ(written, formatRfc3339Nano(given));
    } else {
      EXPECT_GE(testing::storedTime(written), started_ - std::chrono::seconds(1)) << written;
      EXPECT_LE(testing::storedTime(written), nowUtc() + std::chrono::seconds(1)) << written;
    }
  }

  const SystemTime started_ = nowUtc();
  std::unique_ptr<OrderBackend> backend_;
  std::unique_ptr<OrderStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, OrderStoreContract,
                         ::testing::Values(Implementation::sqlite, Implementation::postgresql), implementationName);

TEST_P(OrderStoreContract, SavesNeverTouchTheBinding) {
  OrderRecord smuggled = order("");
  smuggled.customerId = "atlas-home";
  smuggled.customerName = "Atlas";
  smuggled.customerSnapshot = "{}";
  OrderRecord created = save(smuggled, at(0, 120000000));
  EXPECT_EQ(created.id.size(), 36u);
  EXPECT_EQ(created.customerId, "");
  EXPECT_EQ(created.customerSnapshot, "");
  expectDated(created.createdAt, at(0, 120000000));
  EXPECT_EQ(created.updatedAt, created.createdAt);

  auto bound = store_->bindCustomer(created.id, customer("atlas-home", "Atlas Home GmbH"), at(5));
  ASSERT_TRUE(bound.ok()) << bound.error().message;
  expectDated(bound->updatedAt, at(5));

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

TEST_P(OrderStoreContract, BindingSnapshotsTheWholeCustomerAndUnbindingClearsIt) {
  save(order("o-1"), at(0));
  save(order("o-2"), at(1));
  const CustomerRecord first = customer("c-1", "First Co");
  auto bound = store_->bindCustomer("o-1", first, at(2));
  ASSERT_TRUE(bound.ok()) << bound.error().message;
  EXPECT_EQ(bound->customerName, "First Co");  // the company, not the contact person
  EXPECT_EQ(bound->customerSnapshot, encodeJson(toJson(first)));
  EXPECT_EQ(idsOf(store_->list()), (std::vector<std::string>{"o-1", "o-2"})) << "binding is a change";

  auto rebound = store_->bindCustomer("o-1", customer("c-2", "Second Co"), at(3));
  ASSERT_TRUE(rebound.ok());
  EXPECT_EQ(rebound->customerId, "c-2");
  EXPECT_EQ(idsOf(store_->listByCustomerId("c-1")), std::vector<std::string>{});
  EXPECT_EQ(idsOf(store_->listByCustomerId("c-2")), std::vector<std::string>{"o-1"});

  for (int round = 0; round < 2; ++round) {  // unbinding an unbound order only refreshes it
    save(order("o-2"), at(4 + 2 * round));
    auto unbound = store_->unbindCustomer("o-1", at(5 + 2 * round));
    ASSERT_TRUE(unbound.ok()) << unbound.error().message;
    EXPECT_EQ(unbound->customerId, "");
    EXPECT_EQ(unbound->customerName, "");
    EXPECT_EQ(unbound->customerSnapshot, "");
    expectDated(unbound->updatedAt, at(5 + 2 * round));
    EXPECT_EQ(idsOf(store_->list()), (std::vector<std::string>{"o-1", "o-2"})) << round;
  }
}

// Whoever the caller names as the last to change an order, each change records who really
// did: on the desk no one, so its orders read exactly as they always did.
TEST_P(OrderStoreContract, ChangesNameOnlyWhoReallyMadeThem) {
  OrderRecord smuggled = order("o-1");
  smuggled.updatedBy = "someone else";
  const std::string author = backend_->author(kSeat);
  EXPECT_EQ(save(smuggled, at(0)).updatedBy, author);
  auto bound = store_->bindCustomer("o-1", customer("c-1", "C"), at(1));
  ASSERT_TRUE(bound.ok()) << bound.error().message;
  EXPECT_EQ(bound->updatedBy, author);
  EXPECT_EQ(save(smuggled, at(2)).updatedBy, author);
  auto listed = store_->list();
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  EXPECT_EQ(listed->at(0).updatedBy, author);
  EXPECT_EQ(encodeOrder(listed->at(0)).find("\"updatedBy\"") != std::string::npos, !author.empty());
}

TEST_P(OrderStoreContract, RefusalsAndTheirMessages) {
  save(order("o-1"), at(0));
  struct Case {
    const char* name;
    Result<OrderRecord> result;
    const char* message;
  };
  const Case cases[] = {
      {"empty payload", store_->save(order("o-2", ""), at(1)), "order payload must be valid JSON"},
      {"blank payload", store_->save(order("o-2", "  \n"), at(1)), "order payload must be valid JSON"},
      {"broken payload", store_->save(order("o-2", "{\"a\":"), at(1)), "order payload must be valid JSON"},
      {"two values", store_->save(order("o-2", "{} {}"), at(1)), "order payload must be valid JSON"},
      {"bind unknown order", store_->bindCustomer("o-9", customer("c-1", "C"), at(1)), "order not found"},
      {"bind blank customer", store_->bindCustomer("o-1", customer(" ", "C"), at(1)), "customer id is required"},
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
// what is stored is exactly what it was.
TEST_P(OrderStoreContract, HostileIdsAreRefusedAndWriteNothing) {
  save(order("o-1"), at(0));
  ASSERT_TRUE(store_->bindCustomer("o-1", customer("c-1", "C"), at(1)).ok());
  const auto before = backend_->snapshot();
  auto message = [](const auto& result) { return result.ok() ? "ok" : result.error().message; };
  for (const auto& [label, id] : testing::hostileIds("o-1", "/tmp")) {
    const std::string problem(recordIdProblem(id));
    EXPECT_EQ(message(store_->save(order(id), at(2))), "invalid order id: " + problem) << label;
    EXPECT_EQ(message(store_->bindCustomer(id, customer("c-1", "C"), at(2))), "invalid order id: " + problem)
        << label;
    EXPECT_EQ(message(store_->bindCustomer("o-1", customer(id, "C"), at(2))), "invalid customer id: " + problem)
        << label;
    EXPECT_EQ(message(store_->unbindCustomer(id, at(2))), "invalid order id: " + problem) << label;
    EXPECT_EQ(message(store_->listByCustomerId(id)), "invalid customer id: " + problem) << label;
  }
  EXPECT_EQ(backend_->snapshot(), before);
}

// Most recently changed first; the same time by id; both compared byte by byte, so
// "…00.5Z" is older than "…00Z" and "B" comes before "a".
TEST_P(OrderStoreContract, ListsByLastChangeThenIdInByteOrder) {
  const std::vector<std::pair<std::string, std::string>> changed = {
      {"a", "2026-08-01T10:00:01Z"},  {"B", "2026-08-01T10:00:01Z"},    {"_x", "2026-08-01T10:00:01Z"},
      {"é", "2026-08-01T10:00:01Z"},  {"old", "2026-08-01T10:00:00.5Z"}, {"new", "2026-08-01T10:00:02Z"},
      {"mid", "2026-08-01T10:00:00Z"},
  };
  for (const auto& [id, time] : changed) {
    save(order(id), at(0));
    ASSERT_TRUE(store_->bindCustomer(id, customer(id == "old" || id == "B" ? "c-1" : "c-2", "C"), at(0)).ok());
    backend_->setUpdatedAt(id, time);
  }
  EXPECT_EQ(idsOf(store_->list()), (std::vector<std::string>{"new", "B", "_x", "a", "é", "mid", "old"}));
  EXPECT_EQ(idsOf(store_->listByCustomerId("c-1")), (std::vector<std::string>{"B", "old"}));
  EXPECT_EQ(idsOf(store_->listByCustomerId("  ")), std::vector<std::string>{});
  EXPECT_EQ(idsOf(store_->listByCustomerId(" c-1")), std::vector<std::string>{});
}

TEST_P(OrderStoreContract, ClosedStoresFailWithTheStepsMessage) {
  store_->close();
  store_->close();
  EXPECT_EQ(store_->list().error().message.rfind("list orders: ", 0), 0u);
  EXPECT_EQ(store_->listByCustomerId("c-1").error().message.rfind("list orders: ", 0), 0u);
  EXPECT_EQ(store_->save(order("x"), at(0)).error().message.rfind("get order: ", 0), 0u);
  EXPECT_EQ(store_->bindCustomer("x", customer("c-1", "C"), at(0)).error().message.rfind("bind order customer: ", 0),
            0u);
  EXPECT_EQ(store_->unbindCustomer("x", at(0)).error().message.rfind("unbind order customer: ", 0), 0u);
}

// What only the team's store has to show.
class PgOrderStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<OrderStore> open(const std::string& seat = kSeat) {
    auto store = backend_.open(seat);
    EXPECT_TRUE(store);
    return store;
  }
  testing::PgRowsText admin(const std::string& sql) { return backend_.database().admin(sql); }

  PgOrders backend_;
};

TEST_F(PgOrderStoreTest, EveryChangeNamesItsSeatAndTheServersTime) {
  auto wang = open(kSeat);
  auto li = open(kOtherSeat);
  ASSERT_TRUE(wang && li);
  OrderRecord smuggled = order("o-1");
  smuggled.updatedBy = "someone else";  // the caller's word counts for nothing
  auto saved = wang->save(smuggled, at(0));
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(saved->updatedBy, kSeat);
  auto bound = li->bindCustomer("o-1", customer("c-1", "First Co"), at(0));
  ASSERT_TRUE(bound.ok()) << bound.error().message;
  EXPECT_EQ(bound->updatedBy, kOtherSeat);
  EXPECT_LT(testing::storedTime(saved->updatedAt), testing::storedTime(bound->updatedAt));
  EXPECT_EQ(admin("SELECT updated_by, updated_at FROM orders"), (testing::PgRowsText{{kOtherSeat, bound->updatedAt}}));
  auto again = wang->save(order("o-1"), at(0));
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(again->updatedBy, kSeat);
  EXPECT_EQ(again->customerId, "c-1");
  EXPECT_NE(encodeOrder(again.value()).find(std::string("\"updatedBy\":\"") + kSeat + "\""), std::string::npos);
  EXPECT_EQ(encodeOrder(li->list()->at(0)), encodeOrder(again.value()));
  auto unbound = li->unbindCustomer("o-1", at(0));
  ASSERT_TRUE(unbound.ok());
  EXPECT_EQ(unbound->updatedBy, kOtherSeat);
}

// Two seats save the same new order at the same moment, round after round: one creates it,
// the other changes it, and each gets back the order as it was written, with the one
// creation time that is stored.
TEST_F(PgOrderStoreTest, TwoSeatsCreatingOneOrderGetWhatWasWritten) {
  constexpr int kRounds = 50;
  auto wang = open(kSeat);
  auto li = open(kOtherSeat);
  ASSERT_TRUE(wang && li);
  std::vector<OrderRecord> results[2];
  std::vector<std::string> failures[2];
  std::barrier round(2);
  auto seat = [&](OrderStore& store, int which) {
    for (int i = 0; i < kRounds; ++i) {
      round.arrive_and_wait();
      OrderRecord o = order("o-" + std::to_string(i));
      o.status = which == 0 ? "王丽的" : "李雷的";
      auto saved = store.save(o, at(0));
      if (!saved.ok()) {
        failures[which].push_back(saved.error().message);
        results[which].push_back({});
      } else {
        results[which].push_back(saved.value());
      }
    }
  };
  std::thread first([&] { seat(*wang, 0); });
  std::thread second([&] { seat(*li, 1); });
  first.join();
  second.join();
  ASSERT_TRUE(failures[0].empty()) << failures[0].front();
  ASSERT_TRUE(failures[1].empty()) << failures[1].front();
  std::map<std::string, OrderRecord> stored;
  auto listed = wang->list();
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  for (const OrderRecord& o : listed.value()) stored[o.id] = o;
  ASSERT_EQ(stored.size(), std::size_t(kRounds));
  for (int i = 0; i < kRounds; ++i) {
    const OrderRecord& kept = stored["o-" + std::to_string(i)];
    for (int which : {0, 1}) {
      EXPECT_EQ(results[which][i].createdAt, kept.createdAt) << "round " << i << ", seat " << which;
    }
    // The later save is what is stored.
    const int later = results[0][i].status == kept.status ? 0 : 1;
    EXPECT_EQ(encodeOrder(results[later][i]), encodeOrder(kept)) << "round " << i;
  }
}

// What the desk's store does with a text, the team's does too: every hostile id of the table
// as the text of each free field, and as the company of the customer bound.
TEST_F(PgOrderStoreTest, HostileTextsAreKeptAsOnTheDesk) {
  SqliteOrders deskBackend;
  auto desk = deskBackend.open();
  auto team = open();
  ASSERT_TRUE(desk && team);
  auto outcome = [](const Result<OrderRecord>& result) {
    if (!result.ok()) return "error: " + result.error().message;
    OrderRecord o = result.value();
    o.createdAt = o.updatedAt = o.updatedBy = "";
    // Compared as bytes and as the interface reads them.
    return o.orderNumber + "|" + o.status + "|" + o.currency + "|" + o.customerName + "|" + o.payload + "|" +
           encodeOrder(o);
  };
  auto only = [](const Result<std::vector<OrderRecord>>& orders) -> Result<OrderRecord> {
    if (!orders.ok()) return orders.error();
    if (orders->size() != 1) return Error{std::to_string(orders->size()) + " orders"};
    return orders->front();
  };
  int n = 0;
  for (const auto& [label, text] : testing::hostileIds("o-1", "/tmp")) {
    OrderRecord o;
    o.id = "hostile-" + std::to_string(n++);
    o.orderNumber = o.status = o.currency = text;
    o.amount = -0.1;
    o.payload = "{\"note\":\"" + text + "\"}";
    EXPECT_EQ(outcome(team->save(o, at(0))), outcome(desk->save(o, at(0)))) << label;
    o.payload = "{\"note\":" + encodeJson(Json(text)) + "}";
    EXPECT_EQ(outcome(team->save(o, at(0))), outcome(desk->save(o, at(0)))) << label;
    CustomerRecord buyer = customer("c-" + std::to_string(n), text);
    buyer.notes = text;
    EXPECT_EQ(outcome(team->bindCustomer(o.id, buyer, at(0))), outcome(desk->bindCustomer(o.id, buyer, at(0))))
        << label;
    EXPECT_EQ(outcome(only(team->listByCustomerId(buyer.id))), outcome(only(desk->listByCustomerId(buyer.id))))
        << label;
  }
}

// Amounts read back as the very number saved, also where the server is set to print
// floating-point numbers rounded (extra_float_digits below 1, as older clients wanted).
TEST_F(PgOrderStoreTest, AmountsComeBackExactly) {
  admin("ALTER DATABASE " + backend_.database().name() + " SET extra_float_digits = 0");
  auto store = open();
  ASSERT_TRUE(store);
  const double amounts[] = {0.1 + 0.2,
                            1250.5,
                            -0.0,
                            1e21,
                            123456789.12345678,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest()};
  int n = 0;
  for (double amount : amounts) {
    OrderRecord o = order("o-" + std::to_string(n++));
    o.amount = amount;
    ASSERT_TRUE(store->save(o, at(0)).ok()) << amount;
  }
  auto listed = store->list();
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), std::size(amounts));
  for (const OrderRecord& o : listed.value()) {
    const double given = amounts[std::stoi(o.id.substr(2))];
    EXPECT_EQ(std::memcmp(&o.amount, &given, sizeof given), 0) << o.id << ": " << o.amount << " for " << given;
  }
}

// The list is in byte order of time and id, as the desk's, also in a database whose own
// collation orders text otherwise.
TEST_F(PgOrderStoreTest, ListOrderIsByteOrderWhateverTheDatabaseCollates) {
  PgOrders icu(testing::createIcuDatabase());
  auto store = icu.open(kSeat);
  ASSERT_TRUE(store);
  for (const std::string id : {"b", "B", "a", "A", "_x", "é", "Z"}) {
    ASSERT_TRUE(store->save(order(id), at(0)).ok());
    icu.setUpdatedAt(id, "2026-08-01T10:00:00Z");
  }
  ASSERT_TRUE(store->save(order("0-older"), at(0)).ok());
  icu.setUpdatedAt("0-older", "2026-08-01T10:00:00.5Z");
  EXPECT_EQ(idsOf(store->list()), (std::vector<std::string>{"A", "B", "Z", "_x", "a", "b", "é", "0-older"}));
}

// With the server down every call fails at once with the unreachable message.
TEST_F(PgOrderStoreTest, AnUnreachableServerFailsEveryCallWithItsMessage) {
  auto store = open();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->save(order("o-1"), at(0)).ok());
  testing::StoppedCluster stopped;
  const std::vector<std::pair<const char*, std::function<std::string()>>> calls = {
      {"list", [&] { return store->list().error().message; }},
      {"list by customer", [&] { return store->listByCustomerId("c-1").error().message; }},
      {"save", [&] { return store->save(order("o-1"), at(0)).error().message; }},
      {"bind", [&] { return store->bindCustomer("o-1", customer("c-1", "C"), at(0)).error().message; }},
      {"unbind", [&] { return store->unbindCustomer("o-1", at(0)).error().message; }},
  };
  for (const auto& [name, call] : calls) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(call(), kTeamServerUnreachable) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << name;
  }
}

}  // namespace
}  // namespace tb
