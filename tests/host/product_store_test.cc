#include "products/sqlite_product_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/operation_table.h"
#include "product_store_fixture.h"
#include "products/product_demo_seed.h"
#include "storage/staged_deletion.h"
#include "support/json.h"
#include "test_images.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::ProductStoreFixture;

class ProductStoreTest : public ProductStoreFixture {
 protected:
  std::vector<std::string> listedIds() { return testing::listedProductIds(store()); }

  // A product with one imported PNG (so it has a thumbnail) whose managed file name is
  // `extensionLength` characters longer than a UUID.
  ProductAsset importPng(const std::string& productId, const std::string& name) {
    auto source = sources() / name;
    testing::writePng(source, 40, 30);
    auto imported = store().importFiles(productId, "real-photo", {source.string()});
    EXPECT_TRUE(imported.ok()) << imported.error().message;
    // The failure is already recorded above; the empty asset only lets the calling test go on.
    return imported.ok() ? imported->front() : ProductAsset{};
  }
};

TEST_F(ProductStoreTest, FreshDatabaseListsTheSixDemoProductsById) {
  EXPECT_EQ(listedIds(), (std::vector<std::string>{"demo-bamboo-hamper", "demo-camping-chair",
                                                   "demo-silicone-kitchen", "demo-solar-light",
                                                   "demo-storage-box", "demo-vacuum-bag"}));
  // SQLite keeps this setting per connection and has it off by default, so the value shows that
  // the store's own connection turned it on.
  EXPECT_EQ(count("PRAGMA foreign_keys"), 1);
  // The seed version lives in the database itself, which is how a later opening knows that seeding
  // was done.
  EXPECT_EQ(count("SELECT value FROM product_metadata WHERE key = 'demo_seed_version'"), 2);
  EXPECT_EQ(fs::status(root()).permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(ProductStoreTest, DemoProductsHaveTheirExactRecords) {
  auto products = store().list();
  ASSERT_TRUE(products.ok());
  std::map<std::string, std::string> byId;
  for (const auto& p : products.value()) byId[p.id] = encodeJson(toJson(p));
  EXPECT_EQ(
      byId["demo-storage-box"],
      R"({"id":"demo-storage-box","sku":"BX-100","name":"折叠收纳箱","englishName":"Foldable Storage Box",)"
      R"("category":"家居收纳","material":"PP","unit":"PCS","hsCode":"3924900000","currency":"USD",)"
      R"("referencePrice":8.6,"moq":500,"supplyLink":"","productLength":52,"productWidth":36,)"
      R"("productHeight":30,"productWeight":1.8,"packageLength":56,"packageWidth":40,"packageHeight":34,)"
      R"("netWeight":10.8,"grossWeight":12.2,"unitsPerCarton":6,"packagingMethod":"单个 PE 袋，6 件/外箱",)"
      R"("cartonMark":"BX-100 / MADE IN CHINA","salesPitch":"Foldable design saves storage space and )"
      R"(supports quick assembly without tools.","notes":"常备灰色和蓝色，定制色 MOQ 1,000 件。",)"
      R"("questions":[{"id":"demo-storage-q1","question":"可以定制 Logo 吗？","answer":"支持丝印和贴标，)"
      R"(请提供 AI 或 PDF 格式文件。"}],"assets":[],"createdAt":"2026-12-27T08:00:00Z",)"
      R"("updatedAt":"2026-12-27T08:00:00Z"})");
  EXPECT_EQ(
      byId["demo-vacuum-bag"],
      R"({"id":"demo-vacuum-bag","sku":"VB-610","name":"真空压缩袋","englishName":"Vacuum Storage Bag Set",)"
      R"("category":"家居收纳","material":"PA + PE","unit":"SETS","hsCode":"3923210000","currency":"USD",)"
      R"("referencePrice":5.4,"moq":1000,"supplyLink":"","productLength":100,"productWidth":80,)"
      R"("productHeight":0.12,"productWeight":0.46,"packageLength":46,"packageWidth":34,"packageHeight":28,)"
      R"("netWeight":13.8,"grossWeight":15.2,"unitsPerCarton":30,"packagingMethod":"6 件套彩盒，30 套/外箱",)"
      R"("cartonMark":"VB-610 / 30 SETS","salesPitch":"Reusable vacuum storage set with double-zip seal )"
      R"(and travel hand pump.","notes":"默认包含 3 个尺寸和 1 个手泵。","questions":[],"assets":[],)"
      R"("createdAt":"2026-12-27T08:00:00Z","updatedAt":"2026-12-27T08:00:00Z"})");
  const auto& chair = byId["demo-camping-chair"];
  EXPECT_NE(chair.find(R"("cartonMark":"CH-220 / 4 PCS")"), std::string::npos) << chair;
  EXPECT_NE(chair.find(R"("notes":"","questions":[])"), std::string::npos) << chair;
}

// The products were saved eight days before the local day the library is first opened, at
// 16:00 local time, whatever the hour of the opening and the offset of the zone.
TEST(ProductDemoSeedTest, TheProductsAreDatedFromTheDayTheLibraryIsFirstOpened) {
  using namespace std::chrono;
  using testing::utcTime;
  struct Case {
    const char* name;
    SeedMoment seeded;
    const char* savedAt;
  };
  const Case cases[] = {
      {"a morning in China", {utcTime(2027, 1, 4, 1, 30), hours(8)}, "2026-12-27T08:00:00Z"},
      {"the last minute of February, west of UTC", {utcTime(2027, 3, 1, 4, 59), hours(-5)},
       "2027-02-20T21:00:00Z"},
      {"just after a leap day ends, far east", {utcTime(2028, 2, 29, 10, 0), hours(14)},
       "2028-02-22T02:00:00Z"},
      {"eight days after a leap day", {utcTime(2028, 3, 8, 12, 0), hours(0)},
       "2028-02-29T16:00:00Z"},
      {"a quarter-hour offset", {utcTime(2027, 1, 31, 18, 20), hours(5) + minutes(45)},
       "2027-01-24T10:15:00Z"},
  };
  for (const Case& c : cases) {
    testing::TempFolder folder;
    auto opened =
        SqliteProductStore::newProductStore(folder.path() / "products.db", folder.path() / "产品素材库", c.seeded);
    ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error().message;
    auto products = (*opened)->list();
    ASSERT_TRUE(products.ok()) << c.name;
    ASSERT_EQ(products->size(), 6u) << c.name;
    for (const ProductRecord& p : *products) {
      EXPECT_EQ(p.createdAt, c.savedAt) << c.name << " " << p.id;
      EXPECT_EQ(p.updatedAt, c.savedAt) << c.name << " " << p.id;
    }
  }
}

// Walks through two reopenings: one with the current seed version, where nothing may be inserted,
// and one with an older version, where only missing products come back.
TEST_F(ProductStoreTest, DemoSeedRunsOncePerDatabaseAndKeepsUserChanges) {
  auto products = store().list();
  ASSERT_TRUE(products.ok());
  ProductRecord edited = products->front();
  edited.name = "我的竹篮";
  ASSERT_TRUE(store().save(edited).ok());
  ASSERT_TRUE(store().remove("demo-solar-light").ok());

  reopen();
  auto ids = listedIds();
  // Six demo products less the removed one. A seed that looked only for missing ids would have
  // brought it back.
  EXPECT_EQ(ids.size(), 5u);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "demo-solar-light"), 0);

  // An older seed version inserts what is missing, never overwriting an edit.
  exec("UPDATE product_metadata SET value = '1'");
  reopen();
  auto again = store().list();
  ASSERT_TRUE(again.ok());
  // Lowering the version makes the seed run again, so the removed product returns and five become
  // six.
  EXPECT_EQ(again->size(), 6u);
  // The edited product still leads the list because its save is newer than the seed's stamps, and
  // its name shows that the seed left the existing row alone.
  EXPECT_EQ(again->front().name, "我的竹篮");
}

TEST_F(ProductStoreTest, AnUnreadableSeedVersionFailsTheOpening) {
  exec("UPDATE product_metadata SET value = 'two'");
  closeStore();
  auto opened = SqliteProductStore::newProductStore(databasePath(), root());
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().message,
            "read product demo seed version: parse \"two\" as an integer");
}

// Another window may hold the write lock while this one first opens the file and seeds it.
TEST_F(ProductStoreTest, OpeningWaitsForAnotherWindowsWriteLock) {
  std::filesystem::create_directories(dataDir());
  auto other = SqliteDatabase::open(databasePath());
  ASSERT_TRUE(other.ok()) << other.error().message;
  ASSERT_TRUE(other->exec("BEGIN IMMEDIATE").ok());
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(other->exec("COMMIT").ok());
  });
  auto opened = SqliteProductStore::newProductStore(databasePath(), root());
  release.join();
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  auto products = (*opened)->list();
  ASSERT_TRUE(products.ok()) << products.error().message;
  EXPECT_EQ(products->size(), demoProducts(seedMomentNow()).size());
}

// Another window deletes a product with its assets while this one is between reading the
// products and reading the assets: the list shows the product whole or not at all, never the
// product without its assets.
struct DeleteBetweenListReads {
  sqlite3* other = nullptr;
  bool tried = false;
  bool deleted = false;

  static int onStatement(unsigned, void* context, void* statement, void*) {
    auto* self = static_cast<DeleteBetweenListReads*>(context);
    std::string text = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (self->tried || text.rfind("SELECT id, product_id", 0) != 0) return 0;
    self->tried = true;
    self->deleted = sqlite3_exec(self->other,
                                 "BEGIN IMMEDIATE; DELETE FROM product_assets WHERE product_id = "
                                 "'p-1'; DELETE FROM products WHERE id = 'p-1'; COMMIT",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!self->deleted) sqlite3_exec(self->other, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
  }
};

TEST_F(ProductStoreTest, AListShowsAProductWithAllItsAssetsWhileAnotherWindowDeletesIt) {
  saveProduct("p-1");
  insertAssetRow("a-1", "p-1", (root() / "p-1" / "real-photo" / "a-1.jpg").string());
  insertAssetRow("a-2", "p-1", (root() / "p-1" / "real-photo" / "a-2.jpg").string());
  DeleteBetweenListReads hook;
  ASSERT_EQ(sqlite3_open(databasePath().c_str(), &hook.other), SQLITE_OK);
  sqlite3_trace_v2(store().database().handle(), SQLITE_TRACE_STMT,
                   &DeleteBetweenListReads::onStatement, &hook);
  auto listed = store().list();
  sqlite3_trace_v2(store().database().handle(), 0, nullptr, nullptr);
  sqlite3_close(hook.other);

  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_TRUE(hook.tried);
  auto product = std::find_if(listed->begin(), listed->end(),
                              [](const ProductRecord& p) { return p.id == "p-1"; });
  if (product != listed->end()) {
    ASSERT_TRUE(product->assets.has_value());
    EXPECT_EQ(product->assets->size(), 2u) << "deleted meanwhile: " << hook.deleted;
  }
}

TEST_F(ProductStoreTest, DeleteRemovesRowAssetsFilesAndFolder) {
  saveProduct("p-1");
  auto first = importPng("p-1", "a.png");
  auto second = importPng("p-1", "b.png");
  fs::remove(thumbnailPathFor(second.managedPath));  // a missing thumbnail is no obstacle
  // A file the store doesn't know goes as well: removing a product removes its whole folder, while
  // the managed root stays.
  std::ofstream(root() / "p-1" / "notes.txt") << "left by the user";

  ASSERT_TRUE(store().remove("p-1").ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE id = 'p-1'"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 0);
  EXPECT_FALSE(fs::exists(root() / "p-1"));
  EXPECT_TRUE(fs::exists(root()));

}

// An id names files only through a product that exists: an unknown id, or one that differs
// from a stored id only by Unicode normalisation, succeeds and removes nothing.
TEST_F(ProductStoreTest, DeletingAnUnknownIdRemovesNoFolder) {
  // The two names look the same on screen but differ in bytes: one has a single accented letter,
  // the other an e followed by a combining accent. On a file system that compares bytes they are
  // two folders.
  const std::string composed = "caf\xc3\xa9", decomposed = "cafe\xcc\x81";
  saveProduct(composed);
  for (const std::string& name : {std::string("ghost"), composed, decomposed}) {
    fs::create_directories(root() / name / "file");
    std::ofstream(root() / name / "file" / "kept.txt") << name;
  }
  const auto before = filesBelow(root());
  EXPECT_TRUE(store().remove("ghost").ok());
  // Only the composed form is stored, so this id matches no row, and its folder must survive
  // although it carries exactly that name.
  EXPECT_TRUE(store().remove(decomposed).ok());
  EXPECT_EQ(filesBelow(root()), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE id = '" + composed + "'"), 1);

  // With the exact id the removal works and takes only the folder with the same bytes.
  ASSERT_TRUE(store().remove(composed).ok());
  EXPECT_FALSE(fs::exists(root() / composed));
  EXPECT_TRUE(fs::exists(root() / decomposed / "file" / "kept.txt"));
}

// The folder is checked right before its removal: a link put in its place is left alone,
// and so is everything it points to.
TEST_F(ProductStoreTest, AProductFolderThatIsALinkIsNotFollowed) {
  saveProduct("p-1");
  std::ofstream(outside() / "victim.txt") << "victim";
  fs::create_directories(root());
  fs::create_symlink(outside(), root() / "p-1");
  // The link doesn't make the call fail: the row goes and the folder step is passed over.
  ASSERT_TRUE(store().remove("p-1").ok());
  EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE id = 'p-1'"), 0);
  EXPECT_TRUE(fs::is_symlink(root() / "p-1"));
  EXPECT_EQ(filesBelow(outside()), std::vector<std::string>{"victim.txt"});
}

// Root may rename anything, but not to a name longer than the file system allows: the
// thumbnail's staging name is made too long, so staging fails half-way, after the first
// asset's files were already moved aside.
TEST_F(ProductStoreTest, DeleteThatCannotStageAFileLeavesEverythingInPlace) {
  saveProduct("p-1");
  auto first = importPng("p-1", "first.png");
  auto second = importPng("p-1", "second." + std::string(160, 'x'));  // sniffed as PNG
  // Without this thumbnail there would be no failing rename, and the test would prove nothing.
  ASSERT_TRUE(fs::exists(thumbnailPathFor(second.managedPath)));
  auto before = filesBelow(root());

  auto deleted = store().remove("p-1");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().message.rfind("stage product asset deletion: rename ", 0), 0u)
      << deleted.error().message;
  EXPECT_NE(deleted.error().message.find("file name too long"), std::string::npos);
  // The first asset's files and the second image had their staging names by then, so equal lists
  // mean that all of them were moved back.
  EXPECT_EQ(filesBelow(root()), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE id = 'p-1'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 2);
}

TEST_F(ProductStoreTest, DeleteWhoseDatabaseChangeFailsMovesTheFilesBack) {
  saveProduct("p-1");
  importPng("p-1", "first.png");
  importPng("p-1", "second.png");
  auto before = filesBelow(root());
  // Two images and two thumbnails, so the comparison below covers both kinds of file.
  ASSERT_EQ(before.size(), 4u);
  // Set on the store's own connection. The files can still be renamed, so staging succeeds and the
  // failure comes with the first database write.
  exec("PRAGMA query_only = ON");  // SQLite itself refuses every write from here on

  auto deleted = store().remove("p-1");
  ASSERT_FALSE(deleted.ok());
  EXPECT_EQ(deleted.error().message, "delete product: attempt to write a readonly database");
  EXPECT_EQ(filesBelow(root()), before);
  exec("PRAGMA query_only = OFF");
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 2);
}

// A crash after the database change but before the staged files were removed: only
// ".deleting-" files remain, no index row names them, and the store works on.
TEST_F(ProductStoreTest, CrashAfterTheDatabaseChangeLeavesOnlyUnreadStagedFiles) {
  saveProduct("p-1");
  auto gone = importPng("p-1", "gone.png");
  auto kept = importPng("p-1", "kept.png");
  {
    // Replays the first half of a deletion by hand. When the block ends, the object's destructor
    // must leave the staged files alone, which the count of two further down confirms.
    StagedDeletion staging;
    // stage() takes the root and a path below it separately, so the absolute managed path is made
    // relative first.
    const fs::path relative = fs::path(gone.managedPath).lexically_relative(root());
    ASSERT_TRUE(staging.stage(root(), relative, {"%w", "%w"}).ok());
    ASSERT_TRUE(staging.stage(root(), thumbnailPathFor(relative), {"%w", "%w"}).ok());
    exec("DELETE FROM product_assets WHERE id = '" + gone.id + "'");
    // The process dies here: neither discard() nor restore() runs.
  }
  closeStore();
  // The opening must accept the leftovers: it neither fails on them nor lists them as assets.
  reopen();

  auto files = filesBelow(root());
  int staged = 0;
  for (const auto& f : files) staged += f.find(".deleting-") != std::string::npos;
  EXPECT_EQ(staged, 2);
  auto listed = store().list();
  ASSERT_TRUE(listed.ok());
  for (const auto& p : listed.value()) {
    for (const auto& a : *p.assets) EXPECT_EQ(a.managedPath.find(".deleting-"), std::string::npos);
  }
  EXPECT_EQ(store().readAssetData(gone.id).error().message, "product asset not found");
  EXPECT_TRUE(store().readAssetData(kept.id).ok());
  // Removing the product takes the whole folder, so the staged leftovers disappear with it.
  EXPECT_TRUE(store().remove("p-1").ok());
  EXPECT_FALSE(fs::exists(root() / "p-1"));
}

// Staging opens the file's folder beneath the managed root: a link on the way is refused,
// and the file it leads to keeps its name.
TEST_F(ProductStoreTest, StagingNeverFollowsALinkOnTheWay) {
  std::ofstream(outside() / "x.jpg") << "victim";
  fs::create_directories(root());
  fs::create_symlink(outside(), root() / "p-1");
  StagedDeletion staging;
  // The two texts prefix errors from preparing the folder and from the rename. The expected
  // message starts with the first one and names p-1, so the refusal comes at the link, before the
  // file is reached.
  auto staged = staging.stage(root(), "p-1/x.jpg", {"prepare: %w", "stage: %w"});
  ASSERT_FALSE(staged.ok());
  EXPECT_EQ(staged.error().message.rfind("prepare: open " + (root() / "p-1").string(), 0), 0u)
      << staged.error().message;
  // Nothing was staged, so discarding must remove nothing, least of all the file behind the link.
  staging.discard();
  EXPECT_EQ(filesBelow(outside()), std::vector<std::string>{"x.jpg"});
}

// The answer of ListProducts for payloads of every form a library may hold (the host's own,
// another program's spacing, other spellings and repeats of keys, unknown keys, nulls, odd
// numbers and texts) and index rows with and without a managed path. listed.json is that
// answer as the host gave it before its list was read and written without Json values; it
// must not change by a byte.
TEST_F(ProductStoreTest, ListsStoredPayloadsOfEveryFormByteForByteAsBefore) {
  const fs::path fixtures = fs::path(TARNWICK_SOURCE_DIR) / "tests/host/fixtures/product_list";
  std::istringstream lines(testing::readText(fixtures / "stored.jsonl"));
  // The demo products would appear in the answer, so only the fixture's rows may remain.
  exec("DELETE FROM products");
  int row = 0;
  for (std::string payload; std::getline(lines, payload); ++row) {
    char id[8], stamp[24];
    std::snprintf(id, sizeof id, "row-%02d", row);
    // Each row is one second newer than the one before, which gives the newest-first list a
    // definite order that doesn't depend on the clock.
    std::snprintf(stamp, sizeof stamp, "2000-01-01T00:00:%02dZ", row);
    auto inserted = run(prepareWithTexts(
        store().database().handle(),
        "INSERT INTO products (id, payload, created_at, updated_at) VALUES (?, ?, ?, ?)",
        {id, payload, stamp, stamp}));
    ASSERT_TRUE(inserted.ok()) << inserted.error().message;
  }
  // Makes sure the fixture was read completely before the long comparison.
  ASSERT_EQ(row, 9);
  // The values follow the table's column order, as no columns are named. Two assets share a
  // creation time and a third is older but inserted later, so the answer also fixes how assets are
  // ordered. One has no managed path, and one size is 2^53 + 1, which would change if it passed
  // through a double.
  exec(R"sql(INSERT INTO product_assets VALUES
    ('a-2', 'row-00', 'real-photo', 'b.jpg', 'image/jpeg', 2048,
     '/managed/row-00/real-photo/a-2.jpg', '2026-01-01T00:00:01Z'),
    ('a-1', 'row-00', 'real-photo', 'a "quoted" 📷.jpg', 'image/jpeg', 0, '',
     '2026-01-01T00:00:01Z'),
    ('a-3', 'row-00', 'video', 'v.mp4', 'video/mp4', 1, '/managed/row-00/video/a-3.mp4',
     '2026-01-01T00:00:00Z'),
    ('a-4', 'row-04', 'file', '说明书\.pdf', 'application/pdf', 9007199254740993, '/m/x.pdf',
     '2026-01-02T00:00:00Z'))sql");
  OperationTable table;
  // Goes through the operation table, not straight to list(), so the encoding of the answer is
  // under test as well.
  table.add("ListProducts", false, bindArguments<>([&] { return store().list(); }));
  // An empty JSON array, since the operation takes no arguments.
  const CallResult answer = table.call("ListProducts", std::string_view("[]"));
  ASSERT_EQ(answer.status, CallResult::Outcome::ok) << answer.body;
  EXPECT_EQ(answer.body, testing::readText(fixtures / "listed.json"));
}

TEST_F(ProductStoreTest, OpeningFailuresNameTheirStep) {
  testing::TempFolder temp;
  std::ofstream(temp.path() / "file") << "x";
  struct Case {
    fs::path database, root;
    std::string prefix;
  };
  const Case cases[] = {
      {temp.path() / "file" / "products.db", temp.path() / "assets",
       "create product database directory: mkdir "},
      {temp.path() / "db" / "products.db", temp.path() / "file" / "产品素材库",
       "create product asset directory: mkdir "},
      {temp.path() / "products-as-folder", temp.path() / "assets", "open product database: "},
  };
  fs::create_directories(temp.path() / "products-as-folder");
  for (const auto& c : cases) {
    auto opened = SqliteProductStore::newProductStore(c.database, c.root);
    ASSERT_FALSE(opened.ok()) << c.prefix;
    EXPECT_EQ(opened.error().message.rfind(c.prefix, 0), 0u) << opened.error().message;
  }
}

TEST_F(ProductStoreTest, DefaultStoreLivesInTheTenantDirectory) {
  testing::IsolatedUserFolders folders;
  auto opened = SqliteProductStore::openDefault("tarnwick");
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  fs::path tenant = folders.config() / "TarnwickBox";
  EXPECT_TRUE(fs::exists(tenant / "products.db"));
  EXPECT_TRUE(fs::is_directory(tenant / "产品素材库"));
  EXPECT_EQ(opened.value()->roots().legacy(), tenant / "product-assets");
}

}  // namespace
}  // namespace tb
