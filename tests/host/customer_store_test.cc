// The desk's customer store as only it is: its file, the demonstration customers it seeds,
// its kept list answer. The cases every customer store meets, this one included:
// tests/team/customer_store_contract_test.cc.
#include "customers/sqlite_customer_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "customers/customer_demo_seed.h"
#include "seed_moments.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The order is part of the expectation, since whole lists of ids are compared with it. It is the
// order of the store's list, oldest first, and not that of demoCustomers(), which returns
// solis-import at index 1.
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
  // The result is checked without leaving the function, so the message is freed and the connection
  // closed even when the SQL fails. sqlite3_free accepts the null message of a successful run.
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

// Returns the first column of the first row. A statement that cannot be prepared, or one without a
// row, gives an empty string, so a missing table or key shows as a mismatch with the expected
// text.
std::string queryText(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied into
    // the string first.
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  // The statement goes before its connection: sqlite3_close refuses with SQLITE_BUSY while a
  // statement is still open.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

// gtest builds a new fixture for each test, so every test starts with a folder of its own. Calling
// open() again in one test gives a second store on the same file, which the tests use both for
// reopening and for two stores at once.
class CustomerStoreTest : public ::testing::Test {
 protected:
  // The data folder does not exist at first: opening the store creates it, and a test that writes
  // the file beforehand must create the folder itself.
  fs::path path() const { return folder_.path() / "data" / "customers.db"; }
  std::unique_ptr<SqliteCustomerStore> open() {
    // The seeding moment is fixed and falls on 4 January 2027 in China, so the dates in the
    // expected records can be written out as literals.
    auto store = SqliteCustomerStore::open(path(), testing::chinaMorningSeed());
    EXPECT_TRUE(store.ok()) << store.error().message;
    return store.ok() ? std::move(store).value() : nullptr;
  }
  std::vector<CustomerRecord> list(SqliteCustomerStore& store) {
    auto customers = store.list();
    EXPECT_TRUE(customers.ok()) << customers.error().message;
    return customers.ok() ? customers.value() : std::vector<CustomerRecord>{};
  }
  // Looks the customer up in a fresh list. An unknown id records a failure but does not stop the
  // test, which goes on with a blank record.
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

// Writes with a connection of a child process of its own, as another window process would.
void execInAnotherProcess(const fs::path& path, const std::string& sql) {
  // An SQLite connection must not be carried across a fork, so the child touches none of the
  // stores it inherits and opens the file anew.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    // _exit ends the child without running exit handlers, flushing inherited output buffers or
    // destroying the copied stores; the exit code is all that it reports.
    _exit(done ? 0 : 1);
  }
  int status = 0;
  // Waiting here means the write is done and the child's connection gone before the caller looks
  // at the store again.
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
  // The company is captured by value because the step runs in the loop below, after this call has
  // returned. Only the id and the company of the card are set.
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
  // The steps build on one another and must stay in this order: the delete removes orion-retail,
  // the other store's save brings it back as Orion Two, the plain SQL finds that name and turns it
  // into Orion Three, and the last step deletes the row again.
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
    // These are shared pointers, so equality means the same string object and not just the same
    // text. While before holds the old answer, a new one cannot be given its address.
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
  // Reading once first gives the store an answer to keep, so a stale one handed out after the
  // damage would be noticed.
  const std::string good = listJson(*store);
  execOnFile(path(), "UPDATE customers SET payload = '{\"company\": 7}' WHERE id = 'orion-retail'");
  ASSERT_FALSE(store->listJson().ok());
  ASSERT_FALSE(store->listJson().ok()) << "asked again, read again";
  execOnFile(path(), "UPDATE customers SET payload = '{\"company\": \"Orion\"}' WHERE id = 'orion-retail'");
  const std::string mended = listJson(*store);
  EXPECT_NE(mended, good);
  EXPECT_NE(mended.find("\"company\":\"Orion\""), std::string::npos);
  // A closed store answers with an error even though it had just given a good list.
  store->close();
  // rfind with position 0 can only match at the start, so this is a starts-with test; what follows
  // the prefix is left open.
  EXPECT_EQ(store->listJson().error().message.rfind("list customers: ", 0), 0u);
}

TEST_F(CustomerStoreTest, TheFirstDemonstrationCustomerIsComplete) {
  auto store = open();
  ASSERT_TRUE(store);
  // The comparison is of the encoded text, so the order of the fields counts too. The figures
  // agree with each other: two orders of 21600 and 17000 make the cumulative 38600. Times of day
  // in China are stored in UTC: 14:28 on 3 January becomes 06:28Z.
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
  // A showcase row stands at index row + 3, so row 8 is at 11. Its remainder by 3 is 2, which
  // gives "3天前" and a dated follow-up, five days after 1 February. createdAt is 16:00 local time
  // 45 days before that day, hence 15:00Z on 18 December.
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
    // The .example domain is reserved by standard, so no demonstration address can reach a real
    // mailbox.
    EXPECT_TRUE(c.email.empty() || c.email.ends_with(".example")) << c.id;
  }
}

// The list and the workbook show an amount with its currency; a demonstration customer's
// amount is in the currency of its own quotations and orders.
TEST(CustomerDemoSeedTest, EveryAmountNamesTheCurrencyOfItsQuotesAndOrders) {
  // Uses the current moment, so the currency rule has to hold on whatever day the test runs.
  for (const CustomerRecord& c : demoCustomers(seedMomentNow())) {
    EXPECT_TRUE(c.estimatedPurchaseAmount.has_value()) << c.id;
    EXPECT_EQ(c.currency, "USD") << c.id;
    for (const CustomerQuote& quote : c.quotes.value()) EXPECT_EQ(quote.currency, c.currency) << c.id;
    for (const CustomerOrder& order : c.orders.value()) EXPECT_EQ(order.currency, c.currency) << c.id;
  }
}

TEST_F(CustomerStoreTest, SeedingHappensOncePerDatabase) {
  {
    // The inner block ends the first store before the file is opened again, so the second opening
    // has only the file to go by.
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
  // Fourteen seeded customers less the deleted one: the second opening does not bring atlas-home
  // back. The edited customer keeps its place by age, which is now the first.
  EXPECT_EQ(customers.size(), 13u);
  EXPECT_EQ(customers[0].id, "northwind-trading");
  EXPECT_EQ(customers[0].company, "Northwind Trading (edited)");
}

TEST_F(CustomerStoreTest, AVersionOneBookReceivesOnlyWhatItLacks) {
  // SQLite creates a missing file but not a missing folder.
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
  // The old row dates from 20 November 2025, so it heads the list just as the seeded atlas-home
  // would. The other thirteen have been added after it, and its own company stays as it was.
  EXPECT_EQ(idsOf(customers), kSeededIds);
  EXPECT_EQ(customers[0].company, "Mine");
  EXPECT_EQ(
      queryText(path(), "SELECT value FROM customer_metadata WHERE key = 'demo_seed_version'"),
      "2");

  // At version 2 nothing is added any more, even to an empty book.
  store->close();
  // Emptying the table leaves customer_metadata alone, so version 2 is still recorded; that
  // number, and not the count of customers, decides about seeding.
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
  // The cases fail at different steps: reading the file at all, reading the stored version, and
  // writing the customers, where a view can be selected from but not inserted into.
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
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the store opens it.
    if (!c.fileContent.empty()) std::ofstream(file) << c.fileContent;
    if (!c.setupSql.empty()) execOnFile(file, c.setupSql);
    auto store = SqliteCustomerStore::open(file);
    ASSERT_FALSE(store.ok()) << c.name;
    EXPECT_EQ(store.error().message.rfind(c.messagePrefix, 0), 0u)
        << c.name << ": " << store.error().message;
  }
  TempFolder folder;
  // A plain file in the place of the parent folder makes creating that folder fail whatever rights
  // the test runs with.
  std::ofstream(folder.path() / "blocked") << "a file where the folder would be";
  auto blocked = SqliteCustomerStore::open(folder.path() / "blocked" / "customers.db");
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error().message.rfind("create database directory: ", 0), 0u)
      << blocked.error().message;
}

}  // namespace
}  // namespace tb
