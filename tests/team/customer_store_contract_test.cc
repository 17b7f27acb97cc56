// The customer store's contract, one table of cases run against both stores: SQLite on this
// desk (a temporary file) and PostgreSQL on the team server (a fresh database of the test
// cluster). Then what only the team's store has to show: seats, the server's clock, seats
// saving one customer at the same moment, hostile texts kept as the desk keeps them, byte
// order under any collation, an unreachable server.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "customers/customer_demo_seed.h"
#include "customers/sqlite_customer_store.h"
#include "framework/operation_table.h"
#include "host/hostile_ids.h"
#include "host/seed_moments.h"
#include "host/test_folders.h"
#include "support/record_id.h"
#include "team/pg_customer_store.h"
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

// One implementation with its data, and the few looks and changes beside the store that a
// case needs. Every book starts empty.
class CustomerBackend {
 public:
  virtual ~CustomerBackend() = default;
  // A store on the book; each call another connection (on the team server, the session of
  // a program on another desk, saving as `seat`).
  virtual std::unique_ptr<CustomerStore> open(const std::string& seat = kSeat) = 0;
  // Rows written beside the store: replaces every row by (id, payload, created_at).
  virtual void replaceRows(const std::vector<std::array<std::string, 3>>& rows) = 0;
  virtual void setPayload(const std::string& id, const std::string& payload) = 0;
  // A column of the customer's row.
  virtual std::string column(const std::string& id, const std::string& name) = 0;
  // Everything the book holds, to show that a call wrote nothing.
  virtual std::map<std::string, std::string> snapshot() = 0;
  // Whom a save by `seat` names as the last to save: the seat on the team server, no one on
  // the desk.
  virtual std::string author(const std::string& seat) const = 0;
};

class SqliteCustomers final : public CustomerBackend {
 public:
  std::unique_ptr<CustomerStore> open(const std::string& = kSeat) override {
    auto store = SqliteCustomerStore::open(path(), testing::chinaMorningSeed());
    EXPECT_TRUE(store.ok()) << store.error().message;
    if (!store.ok()) return nullptr;
    if (!emptied_) exec("DELETE FROM customers");  // the demonstration customers
    emptied_ = true;
    return std::move(store).value();
  }
  void replaceRows(const std::vector<std::array<std::string, 3>>& rows) override {
    std::string sql = "DELETE FROM customers;";
    for (const auto& [id, payload, createdAt] : rows) {
      sql += "INSERT INTO customers VALUES (" + sqlLiteral(id) + ", " + sqlLiteral(payload) + ", " +
             sqlLiteral(createdAt) + ", '');";
    }
    exec(sql);
  }
  void setPayload(const std::string& id, const std::string& payload) override {
    exec("UPDATE customers SET payload = " + sqlLiteral(payload) + " WHERE id = " + sqlLiteral(id));
  }
  std::string column(const std::string& id, const std::string& name) override {
    sqlite3* db = nullptr;
    sqlite3_open(path().c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    std::string out;
    const std::string sql = "SELECT " + name + " FROM customers WHERE id = ?";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, id.data(), int(id.size()), SQLITE_STATIC);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
  }
  std::map<std::string, std::string> snapshot() override { return testing::folderSnapshot(folder_.path()); }
  std::string author(const std::string&) const override { return ""; }

 private:
  fs::path path() const { return folder_.path() / "data" / "customers.db"; }
  void exec(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
  }

  TempFolder folder_;
  bool emptied_ = false;
};

class PgCustomers final : public CustomerBackend {
 public:
  std::unique_ptr<CustomerStore> open(const std::string& seat = kSeat) override {
    auto session = database_.session(seat);
    if (!session) return nullptr;
    auto store = PgCustomerStore::open(session);
    EXPECT_TRUE(store.ok()) << store.error().message;
    return store.ok() ? std::move(store).value() : nullptr;
  }
  void replaceRows(const std::vector<std::array<std::string, 3>>& rows) override {
    std::string sql = "DELETE FROM customers;";
    for (const auto& [id, payload, createdAt] : rows) {
      sql += "INSERT INTO customers VALUES (" + sqlLiteral(id) + ", " + sqlLiteral(payload) + ", " +
             sqlLiteral(createdAt) + ", '', '');";
    }
    database_.admin(sql);
  }
  void setPayload(const std::string& id, const std::string& payload) override {
    database_.admin("UPDATE customers SET payload = " + sqlLiteral(payload) + " WHERE id = " + sqlLiteral(id));
  }
  std::string column(const std::string& id, const std::string& name) override {
    auto rows = database_.admin("SELECT " + name + " FROM customers WHERE id = " + sqlLiteral(id));
    return rows.empty() ? std::string() : rows[0][0];
  }
  std::map<std::string, std::string> snapshot() override {
    return database_.snapshot("SELECT id, concat_ws('|', payload, created_at, updated_at, updated_by) FROM customers");
  }
  std::string author(const std::string& seat) const override { return seat; }
  TeamTestDatabase& database() { return database_; }

 private:
  TeamTestDatabase database_;
};

std::vector<std::string> idsOf(const std::vector<CustomerRecord>& customers) {
  std::vector<std::string> ids;
  for (const auto& c : customers) ids.push_back(c.id);
  return ids;
}

std::vector<CustomerRecord> listed(CustomerStore& store) {
  auto customers = store.list();
  EXPECT_TRUE(customers.ok()) << customers.error().message;
  return customers.ok() ? customers.value() : std::vector<CustomerRecord>{};
}

CustomerRecord stored(CustomerStore& store, const std::string& id) {
  for (const auto& c : listed(store)) {
    if (c.id == id) return c;
  }
  ADD_FAILURE() << "no customer " << id;
  return {};
}

// The first demonstration customer, complete with lists of every kind.
CustomerRecord atlasHome() { return demoCustomers(testing::chinaMorningSeed()).at(0); }

class CustomerStoreContract : public ::testing::TestWithParam<Implementation> {
 protected:
  void SetUp() override {
    if (GetParam() == Implementation::sqlite) {
      backend_ = std::make_unique<SqliteCustomers>();
    } else {
      backend_ = std::make_unique<PgCustomers>();
    }
    store_ = backend_->open();
    ASSERT_TRUE(store_);
  }

  // The customer as it stands in the book, put there by an AI save (which takes a new
  // customer as given).
  CustomerRecord put(const CustomerRecord& customer) {
    auto saved = store_->saveAiRecord(customer);
    EXPECT_TRUE(saved.ok()) << saved.error().message;
    return saved.ok() ? saved.value() : CustomerRecord{};
  }

  std::unique_ptr<CustomerBackend> backend_;
  std::unique_ptr<CustomerStore> store_;
};

INSTANTIATE_TEST_SUITE_P(Stores, CustomerStoreContract,
                         ::testing::Values(Implementation::sqlite, Implementation::postgresql), implementationName);

// The answer of ListCustomers for payloads of every form a book may hold: the host's own,
// another program's spacing, other spellings and repeats of keys, unknown keys, nulls, odd
// numbers and texts. listed.json is that answer as the host gave it before its list was
// read and written without Json values; it must not change by a byte.
TEST_P(CustomerStoreContract, ListsStoredPayloadsOfEveryFormByteForByteAsBefore) {
  const fs::path fixtures = fs::path(__FILE__).parent_path().parent_path() / "host/fixtures/customer_list";
  std::istringstream lines(testing::readText(fixtures / "stored.jsonl"));
  std::vector<std::array<std::string, 3>> rows;
  for (std::string line; std::getline(lines, line);) {
    char number[3];
    std::snprintf(number, sizeof number, "%02zu", rows.size());
    rows.push_back({std::string("row-") + number, line, std::string("2000-01-01T00:00:") + number + "Z"});
  }
  ASSERT_FALSE(rows.empty());
  backend_->replaceRows(rows);
  OperationTable table;
  table.add("ListCustomers", false, bindArguments<>([&] { return store_->list(); }));
  const CallResult answer = table.call("ListCustomers", std::string_view("[]"));
  ASSERT_EQ(answer.status, CallResult::Outcome::ok) << answer.body;
  EXPECT_EQ(answer.body, testing::readText(fixtures / "listed.json"));
  auto json = store_->listJson();
  ASSERT_TRUE(json.ok()) << json.error().message;
  EXPECT_EQ(*json.value(), answer.body);
}

TEST_P(CustomerStoreContract, ContactSavesCreateAndReplaceOnlyTheContactCard) {
  CustomerRecord input;
  input.company = "X";
  input.phone = "+1 555 0100";
  input.stage = "价格谈判";  // not a contact field
  input.quotes = {{"q", "", "", "", 1, "", "", ""}};
  auto created = store_->saveContact(input);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->id.size(), 36u);
  EXPECT_EQ(created->stage, "待分析");
  EXPECT_EQ(encodeJson(toJson(created.value())["quotes"]), "[]");
  EXPECT_EQ(created->createdAt, created->updatedAt);
  EXPECT_TRUE(created->createdAt.ends_with("Z"));
  EXPECT_EQ(stored(*store_, created->id).phone, "+1 555 0100");

  CustomerRecord workflow = created.value();
  workflow.stage = "样品阶段";
  workflow.communications = {{"chat-1", "", "", "", "", "", "", ""}};
  ASSERT_TRUE(store_->saveWorkflowRecord(workflow).ok());

  CustomerRecord contact;
  contact.id = created->id;
  contact.company = "X";
  auto updated = store_->saveContact(contact);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->phone, "");
  EXPECT_EQ(updated->stage, "样品阶段");
  EXPECT_EQ(updated->communications->size(), 1u);
  EXPECT_EQ(updated->createdAt, created->createdAt);
  EXPECT_EQ(toJson(stored(*store_, created->id)), toJson(updated.value()));
  EXPECT_EQ(backend_->column(created->id, "created_at"), created->createdAt);
  EXPECT_EQ(backend_->column(created->id, "updated_at"), updated->updatedAt);
}

// Whoever the caller names as the last to save, each save records who really did: on the
// desk no one, so its records read exactly as they always did.
TEST_P(CustomerStoreContract, SavesNameOnlyWhoReallySaved) {
  CustomerRecord record = atlasHome();
  record.updatedBy = "someone else";
  for (auto save : {&CustomerStore::saveAiRecord, &CustomerStore::saveContact, &CustomerStore::saveQuoteRecord,
                    &CustomerStore::saveWorkflowRecord}) {
    auto saved = (*store_.*save)(record);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved->updatedBy, backend_->author(kSeat));
    EXPECT_EQ(encodeCustomer(stored(*store_, "atlas-home")), encodeCustomer(saved.value()));
  }
  const bool named = encodeCustomer(stored(*store_, "atlas-home")).find("\"updatedBy\"") != std::string::npos;
  EXPECT_EQ(named, !backend_->author(kSeat).empty());
}

TEST_P(CustomerStoreContract, RefusalsAndTheirMessages) {
  put(atlasHome());
  CustomerRecord noCompany;
  noCompany.id = "new-customer";
  CustomerRecord blankId;
  blankId.id = " \t ";
  CustomerRecord unknown;
  unknown.id = "nobody";
  struct Case {
    const char* name;
    Result<CustomerRecord> result;
    const char* message;
  };
  const Case cases[] = {
      {"contact without company", store_->saveContact(noCompany), "company is required"},
      {"quote without company", store_->saveQuoteRecord(noCompany), "company is required"},
      {"workflow with blank id", store_->saveWorkflowRecord(blankId), "customer id is required"},
      {"workflow of unknown customer", store_->saveWorkflowRecord(unknown), "customer not found"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.ok()) << c.name;
    EXPECT_EQ(c.result.error().message, c.message) << c.name;
  }
  EXPECT_EQ(idsOf(listed(*store_)), std::vector<std::string>{"atlas-home"});  // nothing was written
  EXPECT_EQ(store_->remove("   ").error().message, "customer id is required");
  EXPECT_TRUE(store_->remove("nobody").ok());

  // The AI save needs no company and creates the customer.
  auto ai = store_->saveAiRecord(noCompany);
  ASSERT_TRUE(ai.ok()) << ai.error().message;
  EXPECT_EQ(ai->id, "new-customer");
  EXPECT_EQ(ai->customerValue, "待分析");
  EXPECT_EQ(listed(*store_).size(), 2u);
  ASSERT_TRUE(store_->remove("new-customer").ok());
  EXPECT_EQ(idsOf(listed(*store_)), std::vector<std::string>{"atlas-home"});
}

// Every operation that takes a customer id, with every hostile id: refused (a blank one as
// missing), and the book is exactly what it was.
TEST_P(CustomerStoreContract, HostileIdsAreRefusedAndWriteNothing) {
  const CustomerRecord atlas = put(atlasHome());
  const auto before = backend_->snapshot();
  auto message = [](const auto& result) { return result.ok() ? "ok" : result.error().message; };
  for (const auto& [label, id] : testing::hostileIds("atlas-home", "/tmp")) {
    CustomerRecord record = atlas;
    record.id = id;
    const std::string expected = "invalid customer id: " + std::string(recordIdProblem(id));
    const std::string messages[] = {
        message(store_->saveContact(record)),  message(store_->saveQuoteRecord(record)),
        message(store_->saveAiRecord(record)), message(store_->saveWorkflowRecord(record)),
        message(store_->remove(id)),
    };
    for (const auto& text : messages) {
      EXPECT_TRUE(text == expected || text == "customer id is required") << label << ": " << text;
    }
  }
  EXPECT_EQ(backend_->snapshot(), before);
}

TEST_P(CustomerStoreContract, WorkflowAndAISavesKeepWhatTheyDoNotTake) {
  const CustomerRecord atlas = put(atlasHome());

  CustomerRecord workflow = atlas;
  workflow.communications.reset();  // null keeps the history
  workflow.stage = "";
  workflow.pinnedAt = "2026-08-01T09:00:00.000Z";
  auto kept = store_->saveWorkflowRecord(workflow);
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept->communications->size(), 2u);
  EXPECT_EQ(kept->stage, "价格谈判");
  EXPECT_EQ(kept->pinnedAt, "2026-08-01T09:00:00.000Z");
  workflow.communications.emplace();  // an empty list clears it
  EXPECT_TRUE(store_->saveWorkflowRecord(workflow)->communications->empty());

  CustomerRecord ai;
  ai.id = "atlas-home";
  ai.stage = "  ";
  ai.riskLevel = "高";
  ai.quotes.emplace();
  ai.orders.emplace();
  auto analysed = store_->saveAiRecord(ai);
  ASSERT_TRUE(analysed.ok()) << analysed.error().message;
  EXPECT_EQ(analysed->stage, "价格谈判");
  EXPECT_EQ(analysed->riskLevel, "高");
  EXPECT_EQ(analysed->dealProbability, 72);
  EXPECT_EQ(analysed->quotes->size(), 1u);
  EXPECT_EQ(analysed->orders->size(), 2u);
  EXPECT_EQ(analysed->pinnedAt, "2026-08-01T09:00:00.000Z");
  EXPECT_EQ(analysed->createdAt, atlas.createdAt);
  EXPECT_EQ(toJson(stored(*store_, "atlas-home")), toJson(analysed.value()));
}

TEST_P(CustomerStoreContract, AnUndecodablePayloadFailsTheListAndTheSavesOfThatCustomer) {
  put(atlasHome());
  ASSERT_TRUE(store_->listJson().ok());  // an answer kept from before does not hide it
  backend_->setPayload("atlas-home", "{\"company\": 7}");
  auto customers = store_->list();
  ASSERT_FALSE(customers.ok());
  EXPECT_EQ(customers.error().message, "decode customer: cannot decode number into field company of type string");
  auto json = store_->listJson();
  ASSERT_FALSE(json.ok());
  EXPECT_EQ(json.error().message, customers.error().message);
  CustomerRecord contact;
  contact.id = "atlas-home";
  contact.company = "Atlas";
  auto saved = store_->saveContact(contact);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().message.rfind("decode customer: ", 0), 0u) << saved.error().message;
  EXPECT_EQ(backend_->column("atlas-home", "payload"), "{\"company\": 7}");
}

// ListCustomers answers list() encoded after every kind of change, whoever made it: this
// store, another one (another process; on the team server another seat) or a statement beside
// every store. While nothing changes it answers the very same text again.
TEST_P(CustomerStoreContract, ListJsonFollowsEveryChangeAndIsKeptWhileNothingChanges) {
  auto other = backend_->open(kOtherSeat);
  ASSERT_TRUE(other);
  const CustomerRecord atlas = put(atlasHome());
  auto card = [](const std::string& id, const std::string& company) {
    CustomerRecord c;
    c.id = id;
    c.company = company;
    return c;
  };
  // The stored text of atlas-home in another program's spacing, which answers as the host's.
  auto spaced = [&] {
    std::string payload = backend_->column("atlas-home", "payload");
    for (std::size_t at = payload.find("\":"); at != std::string::npos; at = payload.find("\":", at + 3)) {
      payload.replace(at, 2, "\": ");
    }
    return payload;
  };
  struct Change {
    const char* name;
    std::function<bool()> make;  // true when made
  };
  const Change changes[] = {
      {"nothing", [] { return true; }},
      {"a customer saved here", [&] { return store_->saveContact(card("c-2", "Beta")).ok(); }},
      {"a contact card saved by another",
       [&] {
         CustomerRecord changed = atlas;
         changed.phone = "+49 40 5550 1821";
         return other->saveContact(changed).ok();
       }},
      {"a customer saved by another", [&] { return other->saveAiRecord(card("c-3", "Gamma")).ok(); }},
      {"a customer deleted by another", [&] { return other->remove("c-2").ok(); }},
      {"a payload rewritten beside the stores",
       [&] {
         backend_->setPayload("atlas-home", spaced());
         return true;
       }},
      // The rewritten payload's text is reused, and still answers in the host's form.
      {"another customer saved after it", [&] { return other->saveContact(card("c-4", "Delta")).ok(); }},
      {"every row replaced beside the stores",
       [&] {
         backend_->replaceRows({{"r-1", encodeCustomer(card("r-1", "Epsilon")), "2001-01-01T00:00:00Z"},
                                {"c-3", encodeCustomer(card("c-3", "Gamma 2")), "2000-01-01T00:00:00Z"}});
         return true;
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_TRUE(change.make());
    auto json = store_->listJson();
    ASSERT_TRUE(json.ok()) << json.error().message;
    EXPECT_EQ(*json.value(), encodeCustomers(listed(*store_)));
    auto again = store_->listJson();
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(again.value(), json.value()) << "an unchanged book answers the text it kept";
  }
  EXPECT_EQ(idsOf(listed(*store_)), (std::vector<std::string>{"c-3", "r-1"}));
}

TEST_P(CustomerStoreContract, ClosedStoresFailWithTheStepsMessage) {
  store_->close();
  store_->close();
  EXPECT_EQ(store_->list().error().message.rfind("list customers: ", 0), 0u);
  EXPECT_EQ(store_->listJson().error().message.rfind("list customers: ", 0), 0u);
  EXPECT_EQ(store_->remove("x").error().message.rfind("delete customer: ", 0), 0u);
  CustomerRecord r;
  r.company = "X";
  EXPECT_EQ(store_->saveContact(r).error().message.rfind("save customer: ", 0), 0u);
  EXPECT_EQ(store_->saveAiRecord(r).error().message.rfind("save AI customer: ", 0), 0u);
}

// The number at the end of "phone-12" or "priority-3"; -1 for other values.
int roundOf(const std::string& value) {
  const std::size_t dash = value.rfind('-');
  if (!value.starts_with("phone-") && !value.starts_with("priority-")) return -1;
  return std::stoi(value.substr(dash + 1));
}

// What one save returned: the rounds of both threads' fields at that commit.
struct Snapshot {
  int phone;
  int priority;
};

// A contact card and a workflow change of the same customer saved at the same time, over
// and over: neither may wipe what the other wrote. Once through one store shared by two
// threads (one window process), once through two stores (two processes; on the team server
// two seats).
//
// Every save returns the record as committed. Whichever of two saves committed second must
// show the other's field at least as new as the first one did; a save built on a stale read
// breaks this.
TEST_P(CustomerStoreContract, ConcurrentSavesOfDifferentKindsKeepEachOthersFields) {
  constexpr int kRounds = 40;
  const CustomerRecord atlas = put(atlasHome());
  for (bool twoConnections : {false, true}) {
    SCOPED_TRACE(twoConnections ? "two connections" : "one shared connection");
    std::unique_ptr<CustomerStore> second = twoConnections ? backend_->open(kOtherSeat) : nullptr;
    CustomerStore& contactStore = *store_;
    CustomerStore& workflowStore = second ? *second : *store_;

    std::vector<Snapshot> contactSnapshots;
    std::vector<Snapshot> workflowSnapshots;
    std::vector<std::string> failures[2];
    auto record = [](const Result<CustomerRecord>& saved, std::vector<Snapshot>& snapshots,
                     std::vector<std::string>& errors) {
      if (!saved.ok()) return errors.push_back(saved.error().message);
      snapshots.push_back({roundOf(saved->phone), roundOf(saved->followUpPriority)});
    };
    std::latch start(2);  // both threads begin saving together
    std::thread contacts([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        CustomerRecord card = atlas;
        card.phone = "phone-" + std::to_string(i);
        record(contactStore.saveContact(card), contactSnapshots, failures[0]);
      }
    });
    std::thread workflows([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        CustomerRecord step = atlas;
        step.followUpPriority = "priority-" + std::to_string(i);
        step.communications = {{"chat-" + std::to_string(i), "", "", "", "", "", "", ""}};
        record(workflowStore.saveWorkflowRecord(step), workflowSnapshots, failures[1]);
      }
    });
    contacts.join();
    workflows.join();
    ASSERT_TRUE(failures[0].empty()) << failures[0].front();
    ASSERT_TRUE(failures[1].empty()) << failures[1].front();

    int violations = 0;
    for (const Snapshot& c : contactSnapshots) {
      for (const Snapshot& w : workflowSnapshots) {
        // Whichever committed second must show the other's field at least as new as the
        // first did: c first means w.phone >= c.phone, w first means c.priority >= w.priority.
        if (c.priority < w.priority && w.phone < c.phone) ++violations;
      }
    }
    EXPECT_EQ(violations, 0);

    const std::string last = std::to_string(kRounds - 1);
    const CustomerRecord result = stored(workflowStore, "atlas-home");
    EXPECT_EQ(result.phone, "phone-" + last);
    EXPECT_EQ(result.followUpPriority, "priority-" + last);
    ASSERT_EQ(result.communications->size(), 1u);
    EXPECT_EQ(result.communications->at(0).id, "chat-" + last);
    EXPECT_EQ(result.quotes->size(), 1u);  // taken by neither
  }
}

// What only the team's store has to show.
class PgCustomerStoreTest : public ::testing::Test {
 protected:
  std::unique_ptr<CustomerStore> open(const std::string& seat = kSeat) {
    auto store = backend_.open(seat);
    EXPECT_TRUE(store);
    return store;
  }
  testing::PgRowsText admin(const std::string& sql) { return backend_.database().admin(sql); }

  PgCustomers backend_;
};

TEST_F(PgCustomerStoreTest, ATeamBookStartsEmptyAndEveryRowNamesItsSeatAndTheServersTime) {
  auto wang = open(kSeat);
  auto li = open(kOtherSeat);
  ASSERT_TRUE(wang && li);
  EXPECT_TRUE(listed(*wang).empty()) << "no demonstration customers in a company's book";
  EXPECT_EQ(admin("SELECT count(*) FROM customers")[0][0], "0");

  const SystemTime before = nowUtc();
  CustomerRecord card;
  card.id = "c-1";
  card.company = "Atlas";
  card.updatedBy = "someone else";  // the caller's word counts for nothing
  auto created = wang->saveContact(card);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->updatedBy, kSeat);
  CustomerRecord step = created.value();
  step.followUpPriority = "立即推进";
  auto moved = li->saveWorkflowRecord(step);
  ASSERT_TRUE(moved.ok()) << moved.error().message;
  const SystemTime after = nowUtc();

  EXPECT_EQ(moved->updatedBy, kOtherSeat);
  EXPECT_EQ(moved->createdAt, created->createdAt);
  for (const std::string& time : {created->createdAt, moved->updatedAt}) {
    // The server runs on this machine, so its clock is this one's.
    EXPECT_GE(testing::storedTime(time), before - std::chrono::seconds(1)) << time;
    EXPECT_LE(testing::storedTime(time), after + std::chrono::seconds(1)) << time;
  }
  EXPECT_LT(testing::storedTime(created->updatedAt), testing::storedTime(moved->updatedAt));
  EXPECT_EQ(admin("SELECT updated_by, updated_at, created_at FROM customers WHERE id = 'c-1'"),
            (testing::PgRowsText{{kOtherSeat, moved->updatedAt, created->createdAt}}));
  const CustomerRecord read = stored(*wang, "c-1");
  EXPECT_EQ(read.updatedBy, kOtherSeat);
  EXPECT_NE(encodeCustomer(read).find(std::string("\"updatedBy\":\"") + kOtherSeat + "\""), std::string::npos);
  EXPECT_EQ(encodeCustomer(read), encodeCustomer(moved.value()));
}

// Two seats save different fields of one customer at the same moment, round after round:
// after every round the customer holds both. Once for a stored customer (contact card
// against workflow), once for a customer neither has stored yet (contact card against AI
// analysis, both creating it).
TEST_F(PgCustomerStoreTest, TwoSeatsSavingDifferentFieldsOfOneCustomerKeepBoth) {
  constexpr int kRounds = 100;
  auto wang = open(kSeat);
  auto li = open(kOtherSeat);
  ASSERT_TRUE(wang && li);
  struct Race {
    const char* name;
    bool stored;  // the customer exists before the round
    std::function<Result<CustomerRecord>(CustomerStore&, const std::string& id)> second;
    std::function<bool(const CustomerRecord&)> secondKept;
  };
  const Race races[] = {
      {"stored customer: contact and workflow", true,
       [](CustomerStore& store, const std::string& id) {
         CustomerRecord step;
         step.id = id;
         step.followUpPriority = "立即推进";
         return store.saveWorkflowRecord(step);
       },
       [](const CustomerRecord& c) { return c.followUpPriority == "立即推进"; }},
      {"new customer: contact and AI", false,
       [](CustomerStore& store, const std::string& id) {
         CustomerRecord analysis;
         analysis.id = id;
         analysis.coreProduct = "折叠收纳箱";
         return store.saveAiRecord(analysis);
       },
       [](const CustomerRecord& c) { return c.coreProduct == "折叠收纳箱"; }},
  };
  for (const Race& race : races) {
    SCOPED_TRACE(race.name);
    std::vector<std::string> ids;
    for (int i = 0; i < kRounds; ++i) ids.push_back(std::string(race.stored ? "stored-" : "new-") + std::to_string(i));
    if (race.stored) {
      for (const std::string& id : ids) {
        CustomerRecord card;
        card.id = id;
        card.company = "Before";
        ASSERT_TRUE(wang->saveContact(card).ok());
      }
    }
    std::barrier round(2);
    std::vector<std::string> failures[2];
    std::thread contacts([&] {
      for (const std::string& id : ids) {
        round.arrive_and_wait();
        CustomerRecord card;
        card.id = id;
        card.company = "Atlas";
        card.phone = "+49 40 5550 1820";
        if (auto saved = wang->saveContact(card); !saved.ok()) failures[0].push_back(saved.error().message);
      }
    });
    std::thread others([&] {
      for (const std::string& id : ids) {
        round.arrive_and_wait();
        if (auto saved = race.second(*li, id); !saved.ok()) failures[1].push_back(saved.error().message);
      }
    });
    contacts.join();
    others.join();
    ASSERT_TRUE(failures[0].empty()) << failures[0].front();
    ASSERT_TRUE(failures[1].empty()) << failures[1].front();
    int lost = 0;
    for (const CustomerRecord& c : listed(*wang)) {
      if (!c.id.starts_with(race.stored ? "stored-" : "new-")) continue;
      if (c.phone != "+49 40 5550 1820" || !race.secondKept(c)) {
        if (lost++ == 0) ADD_FAILURE() << c.id << " lost a field: " << encodeCustomer(c);
      }
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(admin(std::string("SELECT count(*) FROM customers WHERE id LIKE '") + (race.stored ? "stored-" : "new-") +
                    "%'")[0][0],
              std::to_string(kRounds));
  }
}

// What the desk's store does with a text, the team's does too: every hostile id of the table
// as the text of every kind of field, saved by each kind of save, listed back.
TEST_F(PgCustomerStoreTest, HostileTextsAreKeptAsOnTheDesk) {
  SqliteCustomers deskBackend;
  auto desk = deskBackend.open();
  auto team = open();
  ASSERT_TRUE(desk && team);
  auto outcome = [](const Result<CustomerRecord>& saved) {
    if (!saved.ok()) return "error: " + saved.error().message;
    CustomerRecord c = saved.value();
    c.createdAt = c.updatedAt = c.updatedBy = "";
    // Compared as bytes and as the interface reads them.
    return c.company + "|" + c.notes + "|" + c.communications->at(0).summary + "|" + encodeCustomer(c);
  };
  int n = 0;
  for (const auto& [label, text] : testing::hostileIds("atlas-home", "/tmp")) {
    CustomerRecord record;
    record.id = "hostile-" + std::to_string(n++);
    record.company = text;
    record.notes = text;
    record.stage = text;
    record.communications = {{text, text, "", "", text, "", "", ""}};
    for (auto save : {&CustomerStore::saveAiRecord, &CustomerStore::saveContact, &CustomerStore::saveWorkflowRecord}) {
      EXPECT_EQ(outcome((*team.*save)(record)), outcome((*desk.*save)(record))) << label;
    }
    EXPECT_EQ(outcome(stored(*team, record.id)), outcome(stored(*desk, record.id))) << label;
  }
  EXPECT_EQ(idsOf(listed(*team)), idsOf(listed(*desk)));
  auto json = team->listJson();
  ASSERT_TRUE(json.ok()) << json.error().message;
  EXPECT_EQ(*json.value(), encodeCustomers(listed(*team)));
}

// The book lists in byte order of creation time and id, as the desk does, also in a database
// whose own collation orders text otherwise (here ICU's English, which puts "a" before "B").
TEST_F(PgCustomerStoreTest, ListOrderIsByteOrderWhateverTheDatabaseCollates) {
  TeamTestDatabase icu(testing::createIcuDatabase());
  auto sorted = icu.admin("SELECT string_agg(x, ',' ORDER BY x) FROM (VALUES ('a'), ('B')) v(x)");
  ASSERT_EQ(sorted, (testing::PgRowsText{{"a,B"}})) << "the database's own order differs from byte order";
  auto session = icu.session();
  ASSERT_TRUE(session);
  auto store = PgCustomerStore::open(session);
  ASSERT_TRUE(store.ok());
  for (const std::string id : {"b", "B", "a", "A", "_x", "é", "Z"}) {
    CustomerRecord c;
    c.id = id;
    c.createdAt = "2026-01-01T00:00:00Z";  // one creation time: the id decides
    ASSERT_TRUE((*store)->saveAiRecord(c).ok());
  }
  CustomerRecord later;
  later.id = "0-later";
  later.createdAt = "2026-01-01T00:00:00.5Z";  // after every other in time, before them as text
  ASSERT_TRUE((*store)->saveAiRecord(later).ok());
  EXPECT_EQ(idsOf(listed(**store)), (std::vector<std::string>{"0-later", "A", "B", "Z", "_x", "a", "b", "é"}));
}

// Statements the store never sends reach its kept answer too: the revision rises with every
// statement on the table, in its transaction, and one rolled back changes nothing.
TEST_F(PgCustomerStoreTest, EveryStatementOnTheBookReachesTheKeptAnswer) {
  auto store = open();
  ASSERT_TRUE(store);
  auto put = [&](const std::string& id) {
    CustomerRecord card;
    card.id = id;
    card.company = "Atlas " + id;
    ASSERT_TRUE(store->saveContact(card).ok());
  };
  put("c-1");
  put("c-2");
  const struct {
    const char* sql;
    std::vector<std::string> ids;
  } statements[] = {
      {"UPDATE customers SET created_at = '0' WHERE id = 'c-2'", {"c-2", "c-1"}},
      {"BEGIN; DELETE FROM customers WHERE id = 'c-1'; ROLLBACK", {"c-2", "c-1"}},
      {"DELETE FROM customers WHERE id = 'c-1'", {"c-2"}},
      {"TRUNCATE customers", {}},
  };
  for (const auto& statement : statements) {
    SCOPED_TRACE(statement.sql);
    auto before = store->listJson();
    ASSERT_TRUE(before.ok()) << before.error().message;
    admin(statement.sql);
    auto after = store->listJson();
    ASSERT_TRUE(after.ok()) << after.error().message;
    EXPECT_EQ(*after.value(), encodeCustomers(listed(*store)));
    EXPECT_EQ(idsOf(listed(*store)), statement.ids);
  }
}

// Another seat saves a few customers while this one lists, round after round: once a round's
// saves are done, the next answer holds every one of them. A book of some size keeps each
// reading long enough for a save to commit while it runs; an answer kept with a revision
// newer than its rows would then stay stale.
TEST_F(PgCustomerStoreTest, ListingWhileAnotherSeatSavesNeverKeepsAStaleAnswer) {
  constexpr int kRounds = 20;
  constexpr int kSavesEachRound = 3;
  auto wang = open(kSeat);
  auto li = open(kOtherSeat);
  ASSERT_TRUE(wang && li);
  admin("INSERT INTO customers SELECT 'b-' || i, '{\"id\":\"b-' || i || '\",\"company\":\"Bulk ' || i || "
        "'\"}', '2000-01-01T00:00:00Z', '', '' FROM generate_series(1, 2000) i");
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::atomic<bool> saving{true};
    std::vector<std::string> failures;
    std::thread saves([&] {
      for (int i = 0; i < kSavesEachRound; ++i) {
        CustomerRecord card;
        card.id = "c-" + std::to_string(i);
        card.company = "round " + std::to_string(round);
        if (auto saved = li->saveContact(card); !saved.ok()) failures.push_back(saved.error().message);
      }
      saving = false;
    });
    while (saving) {
      auto json = wang->listJson();
      ASSERT_TRUE(json.ok()) << json.error().message;
    }
    saves.join();
    ASSERT_TRUE(failures.empty()) << failures.front();
    auto last = wang->listJson();
    ASSERT_TRUE(last.ok()) << last.error().message;
    const std::string book = encodeCustomers(listed(*wang));
    const std::string& answer = *last.value();
    const std::size_t differs = std::mismatch(answer.begin(), answer.end(), book.begin(), book.end()).first - answer.begin();
    ASSERT_EQ(answer.size(), book.size()) << "stale near: " << answer.substr(differs > 40 ? differs - 40 : 0, 100);
    ASSERT_EQ(differs, answer.size()) << "stale near: " << answer.substr(differs > 40 ? differs - 40 : 0, 100);
  }
}

// With the server down every call fails at once with the unreachable message.
TEST_F(PgCustomerStoreTest, AnUnreachableServerFailsEveryCallWithItsMessage) {
  auto store = open();
  ASSERT_TRUE(store);
  CustomerRecord card;
  card.id = "c-1";
  card.company = "Atlas";
  ASSERT_TRUE(store->saveContact(card).ok());
  ASSERT_TRUE(store->listJson().ok());  // a kept answer is not handed out unchecked
  testing::StoppedCluster stopped;
  const std::vector<std::pair<const char*, std::function<std::string()>>> calls = {
      {"list", [&] { return store->list().error().message; }},
      {"list JSON", [&] { return store->listJson().error().message; }},
      {"contact", [&] { return store->saveContact(card).error().message; }},
      {"quote record", [&] { return store->saveQuoteRecord(card).error().message; }},
      {"workflow", [&] { return store->saveWorkflowRecord(card).error().message; }},
      {"AI", [&] { return store->saveAiRecord(card).error().message; }},
      {"delete", [&] { return store->remove("c-1").error().message; }},
  };
  for (const auto& [name, call] : calls) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(call(), kTeamServerUnreachable) << name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << name;
  }
}

}  // namespace
}  // namespace tb
