/*
 * Checks the application object from the outside: StoreSlot's once-only opening first, then the
 * four stores the App opens through its own accessors, then the operations it binds into an
 * OperationTable. A store is opened on first use, its result or lasting error is kept, and
 * shutdown closes it so that a later use opens it again. Operations are called by name with a JSON
 * array of arguments and are judged by status and JSON body. The Quit operation depends on order:
 * it has no effect until startup has handed over a window.
 */
#include "app/app.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fake_window_context.h"
#include "storage/store_slot.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;

TEST(StoreSlotTest, OpensOnceAcrossThreadsAndCachesTheError) {
  StoreSlot<int> slot;
  std::atomic<int> opens{0};
  // The count and the 5 ms sleep work together: the sleep keeps the first opening in progress
  // while the other threads arrive, so a slot that let two of them in would count more than one
  // opening.
  auto opener = [&]() -> Result<std::unique_ptr<int>> {
    ++opens;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::make_unique<int>(7);
  };
  std::vector<std::thread> threads;
  // Each thread writes its own element, and the elements are read only after the joins. They are
  // compared as addresses, which shows one shared object where equal values of 7 would not.
  std::atomic<int*> seen[8];
  for (int i = 0; i < 8; ++i) {
    // The index is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, i] { seen[i] = slot.get(opener).value().get(); });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(opens.load(), 1);
  for (auto& s : seen) EXPECT_EQ(s.load(), seen[0].load());

  StoreSlot<int> failing;
  int attempts = 0;
  auto broken = [&]() -> Result<std::unique_ptr<int>> {
    ++attempts;
    return Error{"open thing: broken " + std::to_string(attempts)};
  };
  EXPECT_EQ(failing.get(broken).error().message, "open thing: broken 1");
  // This opener would succeed, but the slot answers with the stored error without calling it. The
  // number in the message would be 2 if the broken opener had run again.
  EXPECT_EQ(failing.get(opener).error().message, "open thing: broken 1");
  EXPECT_EQ(attempts, 1);
}

// An opening refused only by another process's lock is not remembered: the next use opens.
TEST(StoreSlotTest, APassingFailureIsTriedAgain) {
  StoreSlot<int> slot;
  int attempts = 0;
  auto lockedOnce = [&]() -> Result<std::unique_ptr<int>> {
    // The second member, true, marks the failure as a passing one. The error in the test above
    // leaves it out and is cached.
    if (++attempts == 1) return Error{"create table: database is locked", true};
    return std::make_unique<int>(attempts);
  };
  EXPECT_EQ(slot.get(lockedOnce).error().message, "create table: database is locked");
  EXPECT_FALSE(slot.isOpen());
  auto opened = slot.get(lockedOnce);
  ASSERT_TRUE(opened.ok());
  // The first call raised attempts to 1 and failed, the second raised it to 2 and stored that
  // value. The third is answered from the slot, so attempts stays at 2.
  EXPECT_EQ(**opened, 2);
  EXPECT_EQ(*slot.get(lockedOnce).value(), 2);
  EXPECT_EQ(attempts, 2);
}

// An operation still running on another thread when the program shuts down keeps its store
// until it is done; the store closes when that operation lets go.
TEST(StoreSlotTest, ClosingLeavesARunningOperationItsStore) {
  // The destructor reports through the pointer, so the test can see the exact moment the store is
  // destroyed.
  struct Store {
    std::atomic<bool>* closed;
    ~Store() { *closed = true; }
  };
  std::atomic<bool> closed{false};
  StoreSlot<Store> slot;
  auto opener = [&]() -> Result<std::unique_ptr<Store>> { return std::make_unique<Store>(&closed); };
  auto lease = slot.get(opener);
  ASSERT_TRUE(lease.ok());
  {
    // The caller must hold the slot's mutex around closeLocked. The inner block releases it before
    // the checks that follow.
    std::lock_guard<std::mutex> lock(slot.mutex());
    slot.closeLocked();
  }
  EXPECT_FALSE(slot.isOpen());
  EXPECT_FALSE(closed) << "closed under a running operation";
  // Assigning an error over the result drops the lease it held. That was the last owner, so the
  // destructor has run by the next line.
  lease = Error{"operation finished"};
  EXPECT_TRUE(closed);
}

App plainApp() { return App({}, defaultBrand()); }

TEST(AppTest, StoreOpeningErrorIsCachedForTheWholeProcess) {
  // Declared before the App, so the folders are destroyed after it and outlive any store it still
  // holds.
  IsolatedUserFolders folders;
  // A file where the product folder would go: the tenant directory cannot be created.
  std::ofstream(folders.config() / "TarnwickBox") << "not a folder";
  App app = plainApp();
  auto first = app.customerDatabase();
  ASSERT_FALSE(first.ok());
  // rfind with position 0 matches only at the start, so this is a prefix test. The rest of the
  // message is left open.
  EXPECT_EQ(first.error().message.rfind("create customer data directory: mkdir ", 0), 0u)
      << first.error().message;

  // Even once the cause is gone the store is not retried.
  fs::remove(folders.config() / "TarnwickBox");
  auto second = app.customerDatabase();
  ASSERT_FALSE(second.ok());
  EXPECT_EQ(second.error().message, first.error().message);
  // Another store has its own slot and opens fine now.
  EXPECT_TRUE(app.orderDatabase().ok());
}

TEST(AppTest, StoresOpenInTheTenantDirectoryAndCloseAtShutdown) {
  IsolatedUserFolders folders;
  App app = plainApp();
  ASSERT_TRUE(app.customerDatabase().ok());
  ASSERT_TRUE(app.productDatabase().ok());
  ASSERT_TRUE(app.documentDatabase().ok());
  ASSERT_TRUE(app.orderDatabase().ok());
  // Two separate calls must hand out the same store, not two openings of one file.
  EXPECT_EQ(app.customerDatabase().value(), app.customerDatabase().value());
  fs::path dir = folders.config() / "TarnwickBox";
  for (const char* file : {"customers.db", "products.db", "documents.db", "orders.db"}) {
    EXPECT_TRUE(fs::exists(dir / file)) << file;
  }
  // The mask keeps the nine read, write and execute bits and drops the set-id and sticky bits
  // before comparing.
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms(0755));
  app.shutdown(nullptr);
  // Closed stores reopen on the next use.
  EXPECT_TRUE(app.documentDatabase().ok());
}

TEST(AppTest, MissingConfigFolderFailsWithItsMessage) {
  IsolatedUserFolders folders;
  // Both variables have to go, since the home folder is the usual fallback when XDG_CONFIG_HOME is
  // not set.
  folders.environment().unset("XDG_CONFIG_HOME");
  folders.environment().unset("HOME");
  App app = plainApp();
  auto store = app.documentDatabase();
  ASSERT_FALSE(store.ok());
  EXPECT_EQ(store.error().message.rfind("locate user config directory: ", 0), 0u) << store.error().message;
}


TEST(AppTest, BoundOperationsAnswerWithTheirJson) {
  // Every field differs from the default brand's, so a default value that slipped into the answer
  // would show.
  BrandConfig acme{"acme", "阿克米", "ACME", "AC", "/brand-assets/acme-logo.webp", "ocean-teal", false, "beta"};
  struct Case {
    std::vector<std::string> launch;
    BrandConfig brand;
    const char* operation;
    const char* expected;
  };
  // Empty launch arguments are left out of the JSON instead of appearing as empty strings, and the
  // source record is trimmed: " src-1 " comes back as "src-1". The version is a JSON string, so
  // its quotes belong to the expected body.
  const Case cases[] = {
      {{}, defaultBrand(), "GetLaunchContext", R"({"mode":"main"})"},
      {{"quotation", "", "", ""}, defaultBrand(), "GetLaunchContext", R"({"mode":"document","toolId":"quotation"})"},
      {{"sales-contract", "", " src-1 ", "conversion"},
       defaultBrand(),
       "GetLaunchContext",
       R"({"mode":"document","toolId":"sales-contract","sourceRecordId":"src-1","relationType":"conversion"})"},
      {{}, defaultBrand(), "GetAppVersion", R"("0.3.7")"},
      {{},
       defaultBrand(),
       "GetBrandConfig",
       R"({"tenantCode":"tarnwick","nameZh":"塔文盒子","nameEn":"TARNWICK BOX","shortMark":"TB","logoUrl":"",)"
       R"("themeId":"graphite-green","showCooperation":true,"updateChannel":"stable"})"},
      {{},
       acme,
       "GetBrandConfig",
       R"({"tenantCode":"acme","nameZh":"阿克米","nameEn":"ACME","shortMark":"AC","logoUrl":"/brand-assets/acme-logo.webp",)"
       R"("themeId":"ocean-teal","showCooperation":false,"updateChannel":"beta"})"},
  };
  for (const auto& c : cases) {
    // Launch arguments and brand are fixed at construction, so each case needs its own App and its
    // own table.
    App app(c.launch, c.brand);
    OperationTable table;
    app.bindOperations(table);
    CallResult result = table.call(c.operation, std::string_view("[]"));
    EXPECT_EQ(result.status, CallResult::Outcome::ok) << c.operation;
    EXPECT_EQ(result.body, c.expected) << c.operation;
  }
}

TEST(AppTest, QuitOnlyActsOnceTheWindowExists) {
  App app = plainApp();
  OperationTable table;
  app.bindOperations(table);
  EXPECT_TRUE(table.needsWindow("Quit"));
  EXPECT_EQ(table.call("Quit", std::string_view("[]")).body, "null");  // before start-up: no effect

  testing::FakeWindowContext context;
  app.startup(&context);
  EXPECT_EQ(table.call("Quit", std::string_view("[]")).status, CallResult::Outcome::ok);
  EXPECT_EQ(context.quits, 1);
  EXPECT_FALSE(app.beforeClose(&context));
}

}  // namespace
}  // namespace tb
