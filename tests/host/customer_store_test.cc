#include "customers/sqlite_customer_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "customers/customer_demo_seed.h"
#include "framework/operation_table.h"
#include "hostile_ids.h"
#include "seed_moments.h"
#include "support/record_id.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

const std::vector<std::string> kSeededIds = {
    "atlas-home",      "northwind-trading", "showcase-evergreen", "showcase-maison",
    "showcase-gulf",   "showcase-maple",    "showcase-nordic",    "showcase-sakura",
    "showcase-andina", "showcase-southern", "showcase-rheinhaus", "showcase-pacifica",
    "solis-import",    "orion-retail",
};

std::vector<std::string> idsOf(const std::vector<CustomerRecord>& customers) {
  std::vector<std::string> ids;
  for (const auto& c : customers) ids.push_back(c.id);
  return ids;
}

// Runs SQL on the file with a connection of its own, as another program would.
void execOnFile(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

std::string queryText(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

class CustomerStoreTest : public ::testing::Test {
 protected:
  fs::path path() const { return folder_.path() / "data" / "customers.db"; }
  std::unique_ptr<SqliteCustomerStore> open() {
    auto store = SqliteCustomerStore::open(path(), testing::chinaMorningSeed());
    EXPECT_TRUE(store.ok()) << store.error().message;
    return store.ok() ? std::move(store).value() : nullptr;
  }
  std::vector<CustomerRecord> list(SqliteCustomerStore& store) {
    auto customers = store.list();
    EXPECT_TRUE(customers.ok()) << customers.error().message;
    return customers.ok() ? customers.value() : std::vector<CustomerRecord>{};
  }
  CustomerRecord stored(SqliteCustomerStore& store, const std::string& id) {
    for (const auto& c : list(store)) {
      if (c.id == id) return c;
    }
    ADD_FAILURE() << "no customer " << id;
    return {};
  }

  TempFolder folder_;
};

TEST_F(CustomerStoreTest, AFreshBookHoldsTheDemonstrationCustomersOldestFirst) {
  auto store = open();
  ASSERT_TRUE(store);
  auto customers = list(*store);
  EXPECT_EQ(idsOf(customers), kSeededIds);
  EXPECT_EQ(fs::status(path().parent_path()).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(
      queryText(path(), "SELECT value FROM customer_metadata WHERE key = 'demo_seed_version'"),
      "2");
  // 10:00 in China on the day before the book was first opened.
  EXPECT_EQ(
      queryText(path(),
                "SELECT created_at || '|' || updated_at FROM customers WHERE id = 'orion-retail'"),
      "2027-01-03T02:00:00Z|2027-01-03T02:00:00Z");
  // Stored exactly as listed, and listed exactly as stored.
  EXPECT_EQ(queryText(path(), "SELECT payload FROM customers WHERE id = 'atlas-home'"),
            encodeJson(toJson(customers[0])));
}

// Replaces every row by the payloads, listed in their order.
void replaceRows(const fs::path& path, const std::vector<std::string>& payloads) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM customers", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_stmt* insert = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "INSERT INTO customers (id, payload, created_at, updated_at) "
                               "VALUES (printf('row-%02d', ?1), ?2, printf('2000-01-01T00:00:%02dZ', ?1), '')",
                               -1, &insert, nullptr),
            SQLITE_OK);
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    sqlite3_bind_int(insert, 1, int(i));
    sqlite3_bind_text(insert, 2, payloads[i].data(), int(payloads[i].size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// The answer of ListCustomers for payloads of every form a book may hold: the host's own,
// another program's spacing, other spellings and repeats of keys, unknown keys, nulls, odd
// numbers and texts. listed.json is that answer as the host gave it before its list was
// read and written without Json values; it must not change by a byte.
TEST_F(CustomerStoreTest, ListsStoredPayloadsOfEveryFormByteForByteAsBefore) {
  ASSERT_TRUE(open());
  const fs::path fixtures = fs::path(TARNWICK_SOURCE_DIR) / "tests/host/fixtures/customer_list";
  std::istringstream lines(testing::readText(fixtures / "stored.jsonl"));
  std::vector<std::string> payloads;
  for (std::string line; std::getline(lines, line);) payloads.push_back(line);
  replaceRows(path(), payloads);
  auto store = open();
  ASSERT_TRUE(store);
  OperationTable table;
  table.add("ListCustomers", false, bindArguments<>([&] { return store->list(); }));
  const CallResult answer = table.call("ListCustomers", std::string_view("[]"));
  ASSERT_EQ(answer.status, CallResult::Outcome::ok) << answer.body;
  EXPECT_EQ(answer.body, testing::readText(fixtures / "listed.json"));
  auto json = store->listJson();
  ASSERT_TRUE(json.ok()) << json.error().message;
  EXPECT_EQ(*json.value(), answer.body);
}

// Writes with a connection of a child process of its own, as another window process would.
void execInAnotherProcess(const fs::path& path, const std::string& sql) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    _exit(done ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::string listJson(SqliteCustomerStore& store) {
  auto json = store.listJson();
  EXPECT_TRUE(json.ok()) << json.error().message;
  return json.ok() ? *json.value() : std::string();
}

// The kept answer is handed out again only while nothing changed; every way a row can
// change, by this store, by another store on the file or by another process, is seen.
TEST_F(CustomerStoreTest, TheKeptListAnswerLastsUntilAnyConnectionChangesARow) {
  auto store = open();
  ASSERT_TRUE(store);
  auto other = open();
  ASSERT_TRUE(other);
  const auto rename = [](std::string company) {
    return [company](SqliteCustomerStore& s, const fs::path&) {
      CustomerRecord card;
      card.id = "orion-retail";
      card.company = company;
      ASSERT_TRUE(s.saveContact(card).ok());
    };
  };
  struct Change {
    const char* name;
    std::function<void(SqliteCustomerStore& own, const fs::path& file)> make;
    const char* expected;  // in the answer afterwards; empty: "orion-retail" is gone
  };
  SqliteCustomerStore& second = *other;
  const std::vector<Change> changes = {
      {"own contact save", rename("Orion One"), "\"company\":\"Orion One\""},
      {"own delete", [](SqliteCustomerStore& s, const fs::path&) { ASSERT_TRUE(s.remove("orion-retail").ok()); }, ""},
      {"another store's save", [&](SqliteCustomerStore&, const fs::path& f) { rename("Orion Two")(second, f); },
       "\"company\":\"Orion Two\""},
      {"another connection", [](SqliteCustomerStore&, const fs::path& f) {
         execOnFile(f, "UPDATE customers SET payload = replace(payload, 'Orion Two', 'Orion Three')");
       }, "\"company\":\"Orion Three\""},
      {"another process", [](SqliteCustomerStore&, const fs::path& f) {
         execInAnotherProcess(f, "DELETE FROM customers WHERE id = 'orion-retail'");
       }, ""},
  };
  std::shared_ptr<const std::string> before = store->listJson().value();
  EXPECT_TRUE(*before == encodeCustomers(list(*store))) << "the answer is the list";
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    EXPECT_EQ(store->listJson().value(), before) << "unchanged: the same answer again";
    change.make(*store, path());
    const std::string after = listJson(*store);
    EXPECT_TRUE(after == encodeCustomers(list(*store))) << "the answer is the list as it is now";
    if (*change.expected) {
      EXPECT_NE(after.find(change.expected), std::string::npos);
    } else {
      EXPECT_EQ(after.find("\"id\":\"orion-retail\""), std::string::npos);
    }
    before = store->listJson().value();
  }
}

TEST_F(CustomerStoreTest, AFailedListIsNotKept) {
  auto store = open();
  ASSERT_TRUE(store);
  const std::string good = listJson(*store);
  execOnFile(path(), "UPDATE customers SET payload = '{\"company\": 7}' WHERE id = 'orion-retail'");
  ASSERT_FALSE(store->listJson().ok());
  ASSERT_FALSE(store->listJson().ok()) << "asked again, read again";
  execOnFile(path(), "UPDATE customers SET payload = '{\"company\": \"Orion\"}' WHERE id = 'orion-retail'");
  const std::string mended = listJson(*store);
  EXPECT_NE(mended, good);
  EXPECT_NE(mended.find("\"company\":\"Orion\""), std::string::npos);
  store->close();
  EXPECT_EQ(store->listJson().error().message.rfind("list customers: ", 0), 0u);
}

TEST_F(CustomerStoreTest, TheFirstDemonstrationCustomerIsComplete) {
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(
      encodeJson(toJson(stored(*store, "atlas-home"))),
      R"({"id":"atlas-home","company":"Atlas Home GmbH",)"
      R"("country":"德国","contactName":"Lena Hoffmann",)"
      R"("jobTitle":"采购经理","phone":"+49 40 5550 1820","email":"lena.hoffmann@atlas-home.example",)"
      R"("whatsapp":"+49 151 5550 1820","wechat":"lena_atlas","alibabaAccount":"atlas-home-eu",)"
      R"("website":"atlas-home.example","address":"Hamburg, Germany","source":"国际站",)"
      R"("notes":"首选 WhatsApp 联系，工作时间为欧洲中部时间。","pinnedAt":"","stage":"价格谈判",)"
      R"("dealProbability":72,"estimatedPurchaseAmount":8600,)"
      R"("currency":"USD","followUpPriority":"立即推进",)"
      R"("expectedCloseWindow":"7-14 天","orderCount":2,)"
      R"("cumulativeRevenue":38600,"repurchaseProbability":64,)"
      R"("lastContactLabel":"今天","nextFollowUpLabel":"明天","followUp":null,"customerValue":"A 级",)"
      R"("riskLevel":"中","coreProduct":"折叠收纳箱",)"
      R"("estimatedQuantity":"1,000 件","targetDelivery":"35 天内",)"
      R"("tradeTerm":"FOB Ningbo","concerns":[{"label":"交期","status":"正在处理"},)"
      R"({"label":"付款安全","status":"未解决"},{"label":"包装强度","status":"已提供方案"}],)"
      R"("communications":[{"id":"atlas-chat-3","occurredAt":"今天 14:20","channel":"国际站",)"
      R"("title":"确认首单数量","summary":"客户确认 1,000 件，但要求 35 天内完成并询问分批发货。",)"
      R"("originalContent":"","aiSummary":"","note":""},)"
      R"({"id":"atlas-chat-2","occurredAt":"12月27日",)"
      R"("channel":"报价","title":"报价单 QT-261227","summary":"USD 8.60 / PCS，FOB Ningbo，有效期 15 天。",)"
      R"("originalContent":"","aiSummary":"","note":""}],)"
      R"("quotes":[{"id":"atlas-quote-1","code":"QT-261227",)"
      R"("issuedAt":"2026-12-27","products":"","amount":8600,)"
      R"("currency":"USD","tradeTerm":"","status":"谈判中"}],)"
      R"("orders":[{"id":"atlas-order-2","code":"SO-261025",)"
      R"("orderedAt":"2026-10-25","amount":21600,)"
      R"("currency":"USD","status":"已完成"},{"id":"atlas-order-1",)"
      R"("code":"SO-260517","orderedAt":"2026-05-17",)"
      R"("amount":17000,"currency":"USD","status":"已完成"}],"aiHistory":[{"id":"atlas-ai-3",)"
      R"("analyzedAt":"今天 14:28","title":"第 3 次 · 价格谈判","summary":"数量和规格已确认，主要阻碍是交期与付款安全。",)"
      R"("dealProbability":72},{"id":"atlas-ai-2","analyzedAt":"12月27日","title":"第 2 次 · 已报价",)"
      R"("summary":"客户开始比较交期与付款条件。","dealProbability":60}],"createdAt":"2026-04-29T08:00:00Z",)"
      R"("updatedAt":"2027-01-03T06:28:00Z"})");
}

TEST(CustomerDemoSeedTest, ShowcaseCustomersFollowTheirRow) {
  // 2027-01-31T23:59:59Z is already 1 February an hour east of UTC: the quotations of the
  // last days of January move to the 1st, the orders fall in January.
  const SeedMoment seeded{testing::utcTime(2027, 1, 31, 23, 59) + std::chrono::seconds(59),
                          std::chrono::hours(1)};
  const std::vector<CustomerRecord> customers = demoCustomers(seeded);
  ASSERT_EQ(customers.size(), 14u);
  EXPECT_EQ(customers[1].id, "solis-import");
  EXPECT_EQ(
      encodeJson(toJson(customers[11])),  // row 8
      R"({"id":"showcase-southern","company":"Southern Cross Home","country":"澳大利亚",)"
      R"("contactName":"Jack Wilson","jobTitle":"Buying Manager","phone":"+61 2 5550 0808",)"
      R"("email":"jack@southerncross-home.example","whatsapp":"+61 2 5550 0808","wechat":"",)"
      R"("alibabaAccount":"","website":"southerncross-home.example","address":"澳大利亚 · 样例客户地址",)"
      R"("source":"老客户复购","notes":"塔文盒子内置演示客户，可查看完整客户分析、报价和订单记录。",)"
      R"("pinnedAt":"","stage":"待付款","dealProbability":88,)"
      R"("estimatedPurchaseAmount":240000,"currency":"USD",)"
      R"("followUpPriority":"立即推进","expectedCloseWindow":"3-7 天",)"
      R"("orderCount":5,"cumulativeRevenue":315000,)"
      R"("repurchaseProbability":86,"lastContactLabel":"3天前",)"
      R"("nextFollowUpLabel":"2月06日","followUp":null,)"
      R"("customerValue":"A 级","riskLevel":"低",)"
      R"("coreProduct":"太阳能庭院灯","estimatedQuantity":"20,000 PCS",)"
      R"("targetDelivery":"45 天内","tradeTerm":"CIF Sydney",)"
      R"("concerns":[{"label":"旺季船期","status":"重点确认"},)"
      R"({"label":"交期","status":"方案已提供"}],"communications":[{"id":"showcase-southern-chat-1",)"
      R"("occurredAt":"3天前","channel":"老客户复购","title":"新一轮采购沟通",)"
      R"("summary":"客户计划采购 太阳能庭院灯 20,000 PCS，正在确认旺季船期和付款节点。","originalContent":"",)"
      R"("aiSummary":"","note":""}],)"
      R"("quotes":[{"id":"showcase-southern-quote-1","code":"QT-DEMO-08",)"
      R"("issuedAt":"2027-02-01","products":"太阳能庭院灯 · 20,)"
      R"(000 PCS","amount":240000,"currency":"USD",)"
      R"("tradeTerm":"CIF Sydney","status":"待付款"}],"orders":[{"id":"showcase-southern-order-1",)"
      R"("code":"SO-DEMO-08","orderedAt":"2027-01-18",)"
      R"("amount":315000,"currency":"USD","status":"已完成"}],)"
      R"("aiHistory":[{"id":"showcase-southern-ai-1",)"
      R"("analyzedAt":"2027-01-31","title":"AI 客户机会分析",)"
      R"("summary":"客户需求明确，当前核心顾虑是旺季船期；建议围绕交期、样品和付款节点推进。","dealProbability":88}],)"
      R"("createdAt":"2026-12-18T15:00:00Z","updatedAt":"2027-01-31T15:00:00Z"})");
  // Labels cycle with k mod 3: row 3 → "1天前"/"今天", row 1 → "2天前"/"明天".
  EXPECT_EQ(customers[6].lastContactLabel, "1天前");
  EXPECT_EQ(customers[6].nextFollowUpLabel, "今天");
  EXPECT_EQ(customers[4].lastContactLabel, "2天前");
  EXPECT_EQ(customers[4].nextFollowUpLabel, "明天");
  EXPECT_EQ(customers[13].quotes->at(0).code, "QT-DEMO-10");
  EXPECT_EQ(customers[13].createdAt, "2026-12-20T15:00:00Z");
  for (const auto& c : customers) {
    EXPECT_EQ(c.website.find('@'), std::string::npos) << c.id;
    EXPECT_TRUE(c.email.empty() || c.email.ends_with(".example")) << c.id;
  }
}

// The list and the workbook show an amount with its currency; a demonstration customer's
// amount is in the currency of its own quotations and orders.
TEST(CustomerDemoSeedTest, EveryAmountNamesTheCurrencyOfItsQuotesAndOrders) {
  for (const CustomerRecord& c : demoCustomers(seedMomentNow())) {
    EXPECT_TRUE(c.estimatedPurchaseAmount.has_value()) << c.id;
    EXPECT_EQ(c.currency, "USD") << c.id;
    for (const CustomerQuote& quote : c.quotes.value()) EXPECT_EQ(quote.currency, c.currency) << c.id;
    for (const CustomerOrder& order : c.orders.value()) EXPECT_EQ(order.currency, c.currency) << c.id;
  }
}

TEST_F(CustomerStoreTest, SeedingHappensOncePerDatabase) {
  {
    auto store = open();
    ASSERT_TRUE(store);
    CustomerRecord edit = stored(*store, "northwind-trading");
    edit.company = "Northwind Trading (edited)";
    ASSERT_TRUE(store->saveContact(edit).ok());
    ASSERT_TRUE(store->remove("atlas-home").ok());
  }
  auto reopened = open();
  ASSERT_TRUE(reopened);
  auto customers = list(*reopened);
  EXPECT_EQ(customers.size(), 13u);
  EXPECT_EQ(customers[0].id, "northwind-trading");
  EXPECT_EQ(customers[0].company, "Northwind Trading (edited)");
}

TEST_F(CustomerStoreTest, AVersionOneBookReceivesOnlyWhatItLacks) {
  fs::create_directories(path().parent_path());
  execOnFile(
      path(),
      "CREATE TABLE customers (id TEXT PRIMARY KEY, payload TEXT NOT NULL, created_at TEXT NOT "
      "NULL, "
      "updated_at TEXT NOT NULL);"
      "CREATE TABLE customer_metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "INSERT INTO customer_metadata VALUES ('demo_seed_version', '1');"
      "INSERT INTO customers VALUES ('atlas-home', '{\"id\":\"atlas-home\",\"company\":\"Mine\"}', "
      "'2025-11-20T08:00:00Z', '2026-01-01T00:00:00Z');");
  auto store = open();
  ASSERT_TRUE(store);
  auto customers = list(*store);
  EXPECT_EQ(idsOf(customers), kSeededIds);
  EXPECT_EQ(customers[0].company, "Mine");
  EXPECT_EQ(
      queryText(path(), "SELECT value FROM customer_metadata WHERE key = 'demo_seed_version'"),
      "2");

  // At version 2 nothing is added any more, even to an empty book.
  store->close();
  execOnFile(path(), "DELETE FROM customers;");
  EXPECT_TRUE(list(*open()).empty());
}

TEST_F(CustomerStoreTest, OpeningFailuresNameTheirStep) {
  struct Case {
    const char* name;
    std::string setupSql;  // run on the file first, when not empty
    std::string fileContent;
    const char* messagePrefix;
  };
  const Case cases[] = {
      {"not a database", "", "this is not an SQLite file, just text long enough to be read",
       "open customer database: file is not a database"},
      {"unreadable seed version",
       "CREATE TABLE customer_metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
       "INSERT INTO customer_metadata VALUES ('demo_seed_version', 'two');",
       "", "read customer demo seed version: parse \"two\" as an integer"},
      {"customers is a view",
       "CREATE VIEW customers AS SELECT 1 AS id, 2 AS payload, 3 AS created_at, 4 AS updated_at;",
       "", "seed demo customer: "},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    fs::path file = folder.path() / "customers.db";
    if (!c.fileContent.empty()) std::ofstream(file) << c.fileContent;
    if (!c.setupSql.empty()) execOnFile(file, c.setupSql);
    auto store = SqliteCustomerStore::open(file);
    ASSERT_FALSE(store.ok()) << c.name;
    EXPECT_EQ(store.error().message.rfind(c.messagePrefix, 0), 0u)
        << c.name << ": " << store.error().message;
  }
  TempFolder folder;
  std::ofstream(folder.path() / "blocked") << "a file where the folder would be";
  auto blocked = SqliteCustomerStore::open(folder.path() / "blocked" / "customers.db");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().message.rfind("create database directory: ", 0), 0u)
      << blocked.error().message;
}

TEST_F(CustomerStoreTest, ContactSavesCreateAndReplaceOnlyTheContactCard) {
  auto store = open();
  ASSERT_TRUE(store);
  CustomerRecord input;
  input.company = "X";
  input.phone = "+1 555 0100";
  input.stage = "价格谈判";  // not a contact field
  input.quotes = {{"q", "", "", "", 1, "", "", ""}};
  auto created = store->saveContact(input);
  ASSERT_TRUE(created.ok()) << created.error().message;
  EXPECT_EQ(created->id.size(), 36u);
  EXPECT_EQ(created->stage, "待分析");
  EXPECT_EQ(encodeJson(toJson(created.value())["quotes"]), "[]");
  EXPECT_EQ(created->createdAt, created->updatedAt);
  EXPECT_TRUE(created->createdAt.ends_with("Z"));
  EXPECT_EQ(stored(*store, created->id).phone, "+1 555 0100");

  CustomerRecord workflow = created.value();
  workflow.stage = "样品阶段";
  workflow.communications = {{"chat-1", "", "", "", "", "", "", ""}};
  ASSERT_TRUE(store->saveWorkflowRecord(workflow).ok());

  CustomerRecord contact;
  contact.id = created->id;
  contact.company = "X";
  auto updated = store->saveContact(contact);
  ASSERT_TRUE(updated.ok()) << updated.error().message;
  EXPECT_EQ(updated->phone, "");
  EXPECT_EQ(updated->stage, "样品阶段");
  EXPECT_EQ(updated->communications->size(), 1u);
  EXPECT_EQ(updated->createdAt, created->createdAt);
  EXPECT_EQ(toJson(stored(*store, created->id)), toJson(updated.value()));
  EXPECT_EQ(queryText(path(), "SELECT created_at FROM customers WHERE id = '" + created->id + "'"),
            created->createdAt);
  EXPECT_EQ(queryText(path(), "SELECT updated_at FROM customers WHERE id = '" + created->id + "'"),
            updated->updatedAt);
}

TEST_F(CustomerStoreTest, RefusalsAndTheirMessages) {
  auto store = open();
  ASSERT_TRUE(store);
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
      {"contact without company", store->saveContact(noCompany), "company is required"},
      {"quote without company", store->saveQuoteRecord(noCompany), "company is required"},
      {"workflow with blank id", store->saveWorkflowRecord(blankId), "customer id is required"},
      {"workflow of unknown customer", store->saveWorkflowRecord(unknown), "customer not found"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.result.ok()) << c.name;
    EXPECT_EQ(c.result.error().message, c.message) << c.name;
  }
  EXPECT_EQ(list(*store).size(), 14u);  // nothing was written
  EXPECT_EQ(store->remove("   ").error().message, "customer id is required");
  EXPECT_TRUE(store->remove("nobody").ok());

  // The AI save needs no company and creates the customer.
  auto ai = store->saveAiRecord(noCompany);
  ASSERT_TRUE(ai.ok()) << ai.error().message;
  EXPECT_EQ(ai->id, "new-customer");
  EXPECT_EQ(ai->customerValue, "待分析");
  EXPECT_EQ(list(*store).size(), 15u);
  ASSERT_TRUE(store->remove("new-customer").ok());
  EXPECT_EQ(list(*store).size(), 14u);
}

// Every operation that takes a customer id, with every hostile id: refused (a blank one as
// missing), and the database file is byte for byte what it was.
TEST_F(CustomerStoreTest, HostileIdsAreRefusedAndWriteNothing) {
  auto store = open();
  ASSERT_TRUE(store);
  const auto before = testing::folderSnapshot(folder_.path());
  auto message = [](const auto& result) { return result.ok() ? "ok" : result.error().message; };
  for (const auto& [label, id] : testing::hostileIds("atlas-home", folder_.path().string())) {
    CustomerRecord record = stored(*store, "atlas-home");
    record.id = id;
    const std::string expected = "invalid customer id: " + std::string(recordIdProblem(id));
    const std::string messages[] = {
        message(store->saveContact(record)),   message(store->saveQuoteRecord(record)),
        message(store->saveAiRecord(record)),  message(store->saveWorkflowRecord(record)),
        message(store->remove(id)),
    };
    for (const auto& text : messages) {
      EXPECT_TRUE(text == expected || text == "customer id is required") << label << ": " << text;
    }
  }
  EXPECT_EQ(testing::folderSnapshot(folder_.path()), before);
}

TEST_F(CustomerStoreTest, WorkflowAndAISavesKeepWhatTheyDoNotTake) {
  auto store = open();
  ASSERT_TRUE(store);
  const CustomerRecord atlas = stored(*store, "atlas-home");

  CustomerRecord workflow = atlas;
  workflow.communications.reset();  // null keeps the history
  workflow.stage = "";
  workflow.pinnedAt = "2026-08-01T09:00:00.000Z";
  auto kept = store->saveWorkflowRecord(workflow);
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept->communications->size(), 2u);
  EXPECT_EQ(kept->stage, "价格谈判");
  EXPECT_EQ(kept->pinnedAt, "2026-08-01T09:00:00.000Z");
  workflow.communications.emplace();  // an empty list clears it
  EXPECT_TRUE(store->saveWorkflowRecord(workflow)->communications->empty());

  CustomerRecord ai;
  ai.id = "atlas-home";
  ai.stage = "  ";
  ai.riskLevel = "高";
  ai.quotes.emplace();
  ai.orders.emplace();
  auto analysed = store->saveAiRecord(ai);
  ASSERT_TRUE(analysed.ok()) << analysed.error().message;
  EXPECT_EQ(analysed->stage, "价格谈判");
  EXPECT_EQ(analysed->riskLevel, "高");
  EXPECT_EQ(analysed->dealProbability, 72);
  EXPECT_EQ(analysed->quotes->size(), 1u);
  EXPECT_EQ(analysed->orders->size(), 2u);
  EXPECT_EQ(analysed->pinnedAt, "2026-08-01T09:00:00.000Z");
  EXPECT_EQ(analysed->createdAt, atlas.createdAt);
  EXPECT_EQ(toJson(stored(*store, "atlas-home")), toJson(analysed.value()));
}

TEST_F(CustomerStoreTest, AnUndecodablePayloadFailsTheListAndTheSavesOfThatCustomer) {
  auto store = open();
  ASSERT_TRUE(store);
  execOnFile(path(), "UPDATE customers SET payload = '{\"company\": 7}' WHERE id = 'orion-retail'");
  auto customers = store->list();
  ASSERT_FALSE(customers.ok());
  EXPECT_EQ(customers.error().message,
            "decode customer: cannot decode number into field company of type string");
  CustomerRecord contact;
  contact.id = "orion-retail";
  contact.company = "Orion";
  auto saved = store->saveContact(contact);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().message.rfind("decode customer: ", 0), 0u);
}

TEST_F(CustomerStoreTest, ClosedStoresFailWithTheStepsMessage) {
  auto store = open();
  ASSERT_TRUE(store);
  store->close();
  store->close();
  EXPECT_EQ(store->list().error().message.rfind("list customers: ", 0), 0u);
  EXPECT_EQ(store->remove("x").error().message.rfind("delete customer: ", 0), 0u);
  CustomerRecord r;
  r.company = "X";
  EXPECT_EQ(store->saveContact(r).error().message.rfind("save customer: ", 0), 0u);
  EXPECT_EQ(store->saveAiRecord(r).error().message.rfind("save AI customer: ", 0), 0u);
}

// The number at the end of "phone-12" or "priority-3"; -1 for the seeded values.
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
// threads (one window process), once through two stores on the same file (two processes).
//
// Every save returns the record as committed. Whichever of two saves committed second must
// show the other's field at least as new as the first one did; a save built on a stale read
// breaks this.
TEST_F(CustomerStoreTest, ConcurrentSavesOfDifferentKindsKeepEachOthersFields) {
  constexpr int kRounds = 40;
  for (bool twoConnections : {false, true}) {
    SCOPED_TRACE(twoConnections ? "two connections" : "one shared connection");
    TempFolder folder;
    const fs::path file = folder.path() / "customers.db";
    auto first = SqliteCustomerStore::open(file);
    ASSERT_TRUE(first.ok()) << first.error().message;
    std::unique_ptr<SqliteCustomerStore> second;
    if (twoConnections) {
      auto opened = SqliteCustomerStore::open(file);
      ASSERT_TRUE(opened.ok()) << opened.error().message;
      second = std::move(opened).value();
    }
    SqliteCustomerStore& contactStore = *first.value();
    SqliteCustomerStore& workflowStore = second ? *second : *first.value();
    const CustomerRecord atlas = stored(contactStore, "atlas-home");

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

}  // namespace
}  // namespace tb
