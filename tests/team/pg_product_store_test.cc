// What the team product store does beyond the rules every product store keeps: bytes kept
// once per content, contents shared safely between imports and deletions, the desk cache of
// thumbnails and file copies, the seat and the server's time on every row.
#include "team/pg_product_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/hostile_ids.h"
#include "host/product_store_calls.h"
#include "host/test_images.h"
#include "host/test_opener.h"
#include "product_store_backend.h"
#include "support/base64.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/timestamps.h"
#include "team/team_connect.h"
#include "team/team_errors.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

// A fixture over one ProductStoreBackend in its postgres mode. GoogleTest builds a new fixture
// object for each test, so backend_ is opened afresh in SetUp and no C++ state passes from one
// test to the next. Tests act through store() and check the outcome from outside, with SQL through
// admin() and with the files below cache().
class PgProductStoreTest : public ::testing::Test {
 protected:
  // A fatal failure inside open() would merely return from open(). The macro makes it a fatal
  // failure of SetUp, after which GoogleTest skips the test body instead of running it on a store
  // that was not opened.
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(backend_.open()); }

  PgProductStore& store() { return backend_.pg(); }
  testing::ProductStoreBackend& backend() { return backend_; }
  Rows admin(const std::string& sql) { return backend_.admin(sql); }
  fs::path cache() const { return backend_.deskCache(); }

  void saveProduct(const std::string& id) { testing::saveNamedProduct(store(), id, "测试产品"); }

  // ASSERT_* needs a function that returns void, so a helper with a result uses EXPECT_*. A failed
  // import is recorded and the test goes on with a default ProductAsset. The streamed error text
  // is evaluated only when the expectation fails, so error() is not called on a success.
  ProductAsset importOne(const std::string& productId, const fs::path& source, const std::string& kind = "real-photo") {
    auto imported = store().importFiles(productId, kind, {source.string()});
    EXPECT_TRUE(imported.ok()) << imported.error().message;
    return imported.ok() && !imported->empty() ? imported->front() : ProductAsset{};
  }

  fs::path photoSource(const std::string& name = "photo.jpg") {
    auto source = backend_.sources() / name;
    testing::writeJpeg(source, 64, 48);
    return source;
  }

  // The hash is read from the asset's row, so call this while the asset still exists; once it is
  // deleted the result is "". The tests build the cached thumbnail's path from it, because
  // thumbnails are named by content and not by asset.
  std::string contentKey(const ProductAsset& asset) {
    auto rows = admin("SELECT sha256 FROM product_assets WHERE id = '" + asset.id + "'");
    return rows.empty() ? "" : rows[0][0];
  }

  // Waits until a server process of this database waits for a lock while running a statement
  // that begins with `statement`.
  bool waitForLockWait(const std::string& statement, const std::string& waitType = "Lock") {
    // Up to 1000 looks with 10 ms between them, so it gives up after ten seconds or a little more.
    // Unlike a fixed sleep, this lets the test go on as soon as the other thread is seen blocked
    // at the wanted statement.
    for (int attempt = 0; attempt < 1000; ++attempt) {
      // pg_stat_activity shows the statement the client sent, even while a trigger function fired
      // by it is the one waiting. A pause inside a trigger is therefore found under its INSERT or
      // DELETE. The poll's own text begins with "SELECT count(*)", which none of the prefixes used
      // here match.
      auto rows = admin("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                        "wait_event_type = '" + waitType + "' AND query LIKE $q$" + statement + "%$q$");
      if (!rows.empty() && rows[0][0] != "0") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // A connection of another seat, on the tenant's schema.
  PgConnection otherSeat() {
    auto connection = connectTeamServer(testing::clusterSocketSetting(backend_.database()), {});
    EXPECT_TRUE(connection.ok()) << connection.error().message;
    if (!connection.ok()) return PgConnection(nullptr);
    // The tests' SQL on this connection names tables such as product_assets without a schema; the
    // search path is what leads those names to the tenant's tables.
    EXPECT_TRUE(connection->run("SET search_path TO acme").ok());
    return std::move(connection).value();
  }

 private:
  testing::ProductStoreBackend backend_{testing::ProductBackend::postgres};
};

TEST_F(PgProductStoreTest, IdenticalBytesAreStoredOnceAcrossProducts) {
  saveProduct("p-1");
  saveProduct("p-2");
  auto source = photoSource();
  // The same bytes arrive by three routes: one path imported into two products, then a second file
  // with another name. To be stored once, they must be recognised by content and not by path, name
  // or product.
  auto first = importOne("p-1", source);
  auto second = importOne("p-2", source);
  auto third = importOne("p-2", backend().writeSource("copy.jpg", testing::readText(source)));
  // count(*) makes the query an aggregate, so the other columns need one too. With a count of 1,
  // min() is simply the value in the one row.
  EXPECT_EQ(admin("SELECT count(*), min(sha256), min(size)::text FROM asset_contents"),
            (Rows{{"1", sha256Hex(testing::readText(source)), std::to_string(fs::file_size(source))}}));
  EXPECT_EQ(admin("SELECT count(DISTINCT sha256) FROM product_assets")[0][0], "1");
  // Sharing must not show to a reader: the three assets are read back by their own ids and give
  // the full picture.
  for (const auto& asset : {first, second, third}) {
    EXPECT_EQ(store().readAssetData(asset.id).value(),
              "data:image/jpeg;base64," + encodeBase64(testing::readText(source)));
  }
}

TEST_F(PgProductStoreTest, AContentStaysWhileAnAssetNamesItAndGoesWithTheLast) {
  saveProduct("p-1");
  saveProduct("p-2");
  auto source = photoSource();
  auto first = importOne("p-1", source);
  auto second = importOne("p-2", source);
  // A second content that p-2 alone uses. The counts of asset_contents below are therefore 2
  // (photo and text) until p-2 goes.
  auto other = importOne("p-2", backend().writeSource("other.txt", "other"), "file");
  // Worked out while the first asset's row still exists. One thumbnail file serves both photo
  // assets because they share a content, whereas the desk copies below are one per asset id.
  const fs::path thumbnail = cache() / "thumbnails" / (contentKey(first) + ".jpg");
  ASSERT_TRUE(fs::exists(thumbnail)) << "made at import";
  auto copies = store().resolveAssetPaths({first.id, second.id});
  ASSERT_TRUE(copies.ok()) << copies.error().message;

  ASSERT_TRUE(store().deleteAsset("p-1", first.id).ok());
  // Still 2, because the second asset names the photo's bytes. Dropping a content along with the
  // first asset that used it would give 1 here and break the read on the next line.
  EXPECT_EQ(admin("SELECT count(*) FROM asset_contents")[0][0], "2");
  EXPECT_TRUE(store().readAssetData(second.id).ok());
  EXPECT_TRUE(fs::exists(thumbnail));
  EXPECT_FALSE(fs::exists(copies->at(0))) << "this desk's copy of the deleted asset goes";
  EXPECT_TRUE(fs::exists(copies->at(1)));

  // p-2 holds the last asset of both contents, so this one call takes the count from 2 to 0 and
  // the shared thumbnail with it.
  ASSERT_TRUE(store().remove("p-2").ok());
  EXPECT_EQ(admin("SELECT count(*) FROM asset_contents")[0][0], "0");
  EXPECT_EQ(admin("SELECT count(*) FROM product_assets")[0][0], "0");
  EXPECT_FALSE(fs::exists(thumbnail));
  EXPECT_FALSE(fs::exists(cache() / "files" / "p-2"));
  EXPECT_EQ(store().readAssetData(other.id).error().message, "product asset not found");
}

// The cached thumbnail is only a cache: missing, cut short or overwritten, it is made again
// from the server's bytes, the same as before.
TEST_F(PgProductStoreTest, AThumbnailIsMadeAgainWhenItsCachedFileIsMissingOrDamaged) {
  saveProduct("p-1");
  auto photo = importOne("p-1", photoSource());
  const fs::path thumbnail = cache() / "thumbnails" / (contentKey(photo) + ".jpg");
  auto first = store().readAssetThumbnail(photo.id);
  ASSERT_TRUE(first.ok()) << first.error().message;
  const std::string made = testing::readText(thumbnail);
  ASSERT_FALSE(made.empty());
  struct Case {
    const char* label;
    std::function<void()> damage;
  };
  // The cases run in turn on one file and rely on the repair made in the round before: "cut short"
  // can resize the file because it was made again after "missing" removed it.
  const Case cases[] = {
      {"missing", [&] { fs::remove(thumbnail); }},
      {"cut short", [&] { fs::resize_file(thumbnail, made.size() / 2); }},
      {"not a picture", [&] { testing::writeText(thumbnail, "nothing to see"); }},
      {"empty", [&] { testing::writeText(thumbnail, ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.damage();
    auto again = store().readAssetThumbnail(photo.id);
    ASSERT_TRUE(again.ok()) << again.error().message;
    // The answer and the file are checked separately. The first comparison catches damaged bytes
    // being served, the second a good answer whose repair was not written back to the cache.
    EXPECT_EQ(again.value(), first.value());
    EXPECT_EQ(testing::readText(thumbnail), made);
  }
  // A folder in its place cannot be replaced: the thumbnail is still served.
  fs::remove(thumbnail);
  // An empty folder now holds the thumbnail's name, so writing the cache must fail; that failure
  // may not reach the caller.
  fs::create_directory(thumbnail);
  EXPECT_EQ(store().readAssetThumbnail(photo.id).value(), first.value());
}

TEST_F(PgProductStoreTest, DeskCopiesAreWrittenAgainWhenMissingOrChanged) {
  saveProduct("p-1");
  // The name has an upper-case extension on purpose of the path check below: the copy is called by
  // the asset's id plus the extension in lower case, so "Manual.PDF" contributes just ".pdf".
  auto source = backend().writeSource("Manual.PDF", "%PDF-1.4 the manual");
  auto asset = importOne("p-1", source, "file");
  auto paths = store().resolveAssetPaths({asset.id});
  ASSERT_TRUE(paths.ok()) << paths.error().message;
  const fs::path copy = paths->front();
  EXPECT_EQ(copy, cache() / "files" / "p-1" / "file" / (asset.id + ".pdf"));
  EXPECT_EQ(testing::readText(copy), "%PDF-1.4 the manual");
  struct Case {
    const char* label;
    std::function<void()> change;
  };
  // Both texts in "changed, same size" are 19 bytes long, so a check of the size alone would keep
  // the altered copy. "folder gone" also takes the "file" folder inside p-1, so the folders have
  // to be made again before the copy can be written.
  const Case cases[] = {
      {"removed", [&] { fs::remove(copy); }},
      {"changed, same size", [&] { testing::writeText(copy, "%PDF-1.4 THE MANUAL"); }},
      {"longer", [&] { testing::writeText(copy, "%PDF-1.4 the manual, annotated"); }},
      {"folder gone", [&] { fs::remove_all(cache() / "files" / "p-1"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.change();
    auto again = store().resolveAssetPaths({asset.id});
    ASSERT_TRUE(again.ok()) << again.error().message;
    EXPECT_EQ(again->front(), copy.string());
    EXPECT_EQ(testing::readText(copy), "%PDF-1.4 the manual");
  }
  testing::RecordingOpener recorder(backend().temp().path() / "opener");
  // The copy is removed right before openAsset(), with no resolveAssetPaths() in between, so
  // openAsset() has to write it again itself before it hands the path to the opener.
  fs::remove(copy);
  ASSERT_TRUE(store().openAsset(asset.id, recorder.opener()).ok());
  EXPECT_EQ(recorder.waitForCalls(1), (std::vector<std::vector<std::string>>{{copy.string()}}));
  EXPECT_EQ(testing::readText(copy), "%PDF-1.4 the manual");
}

// The folder the file manager shows holds the product's files as they are now: copies of
// assets deleted meanwhile (here by another seat) go, a file the user put there stays.
TEST_F(PgProductStoreTest, TheProductFolderHoldsTheProductsCurrentFiles) {
  saveProduct("p-1");
  auto photo = importOne("p-1", photoSource());
  auto manual = importOne("p-1", backend().writeSource("manual.txt", "manual"), "file");
  auto folder = store().productAssetFolder("p-1");
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_EQ(folder.value(), cache() / "files" / "p-1");
  EXPECT_EQ(testing::ProductStoreBackend::filesBelow(folder.value()),
            (std::vector<std::string>{"file/" + manual.id + ".txt", "real-photo/" + photo.id + ".jpg"}));
  // This file lies in the same folder as the photo's copy. Clearing the whole "real-photo" folder
  // once its asset is gone would lose it.
  testing::writeText(folder.value() / "real-photo" / "mine.txt", "the user's own");
  // Deleting by SQL keeps this store's deleteAsset() out of it, so the photo's copy is still on
  // the desk. The next productAssetFolder() call has to notice that its row is gone.
  admin("DELETE FROM product_assets WHERE id = '" + photo.id + "'");

  ASSERT_TRUE(store().productAssetFolder("p-1").ok());
  EXPECT_EQ(testing::ProductStoreBackend::filesBelow(folder.value()),
            (std::vector<std::string>{"file/" + manual.id + ".txt", "real-photo/mine.txt"}));
}

TEST_F(PgProductStoreTest, RowsNameTheSeatAndTheServersTime) {
  const auto before = nowUtc();
  saveProduct("p-1");
  auto asset = importOne("p-1", photoSource());
  auto listed = store().list();
  ASSERT_TRUE(listed.ok());
  const ProductRecord& product = listed->front();
  EXPECT_EQ(product.updatedBy, "王丽");
  // The record and the row must agree: the time list() returns is the text stored in updated_at,
  // not one made on the desk while reading.
  EXPECT_EQ(admin("SELECT updated_by, updated_at FROM products"), (Rows{{"王丽", product.updatedAt}}));
  // One asset and one content give two rows. UNION ALL keeps both, where UNION would fold the two
  // equal names into one.
  EXPECT_EQ(admin("SELECT updated_by FROM product_assets UNION ALL SELECT updated_by FROM asset_contents"),
            (Rows{{"王丽"}, {"王丽"}}));
  // The server's clock is this machine's: the stamps fall within the test.
  const std::string from = formatRfc3339Nano(before - std::chrono::seconds(1));
  const std::string to = formatRfc3339Nano(nowUtc() + std::chrono::seconds(1));
  // The stamps are compared as text. RFC 3339 writes the year first and the fraction last, so
  // stamps in the same zone sort in time order.
  for (const std::string& stamp : {product.updatedAt, asset.createdAt}) {
    EXPECT_GT(stamp, from);
    EXPECT_LT(stamp, to);
  }
}

// Every operation that takes an id, with every hostile id: each is refused by name, and
// nothing on the server or on this desk changes.
TEST_F(PgProductStoreTest, HostileIdsAreRefusedAndTouchNothing) {
  saveProduct("p-1");
  auto source = photoSource("a.png");
  auto assetId = importOne("p-1", source).id;
  // Puts a desk copy in the cache before the snapshots are taken, so there is a file that a
  // hostile id could remove or overwrite.
  ASSERT_TRUE(store().resolveAssetPaths({assetId}).ok());
  testing::RecordingOpener recorder(backend().temp().path() / "opener");
  // One result over three tables. ORDER BY 1, 2 sorts by the table's label and then the key, which
  // makes two runs comparable row by row, and md5(bytes) lets a changed content show without
  // fetching it.
  auto serverRows = [&] {
    return admin("SELECT 'product', id, payload, updated_at FROM products UNION ALL "
                 "SELECT 'asset', id, product_id, sha256 FROM product_assets UNION ALL "
                 "SELECT 'content', sha256, size::text, md5(bytes) FROM asset_contents ORDER BY 1, 2");
  };
  const Rows rowsBefore = serverRows();
  // The snapshot covers the backend's whole temp folder rather than just cache(), so a path that
  // climbs out of the cache shows up as well.
  const auto filesBefore = testing::folderSnapshot(backend().temp().path());

  for (const auto& [label, id] : testing::hostileIds("p-1", cache().string())) {
    SCOPED_TRACE(label);
    for (const auto& text : testing::answersToId(store(), id, assetId, source.string(), recorder.opener())) {
      // Two wordings are accepted because a hostile id is passed both as a product's and as an
      // asset's. A call that got further and failed for another reason would not begin with
      // either.
      EXPECT_TRUE(text.starts_with("invalid product id: ") || text.starts_with("invalid product asset id: "))
          << text;
    }
  }
  // The kinds contain real ones, such as "file" in "file/..", so looking at the beginning or the
  // end of the text would let them pass; the whole value has to be a known kind. The last one
  // tries backslashes.
  for (const std::string kind : {"../file", "file/..", "real-photo\\..\\.."}) {
    EXPECT_EQ(store().importFiles("p-1", kind, {source.string()}).error().message,
              "unsupported product asset kind " + quote(kind));
  }
  EXPECT_EQ(serverRows(), rowsBefore);
  EXPECT_EQ(testing::folderSnapshot(backend().temp().path()), filesBefore);
  EXPECT_TRUE(recorder.waitForCalls(0).empty());
}

// A row another program wrote, whose kind is no folder name, never leads a copy anywhere;
// its name only lends the copy an extension.
TEST_F(PgProductStoreTest, StoredRowsWithPathLikeNamesStayInsideTheCache) {
  saveProduct("p-1");
  auto asset = importOne("p-1", backend().writeSource("a.txt", "a"), "file");
  // Used as part of a path, this kind would climb two folders up from files/p-1, and the name
  // would climb further.
  admin("UPDATE product_assets SET kind = '../../escape', name = 'x/../../../evil.sh' WHERE id = '" + asset.id + "'");
  const auto before = testing::folderSnapshot(backend().temp().path());
  EXPECT_EQ(store().resolveAssetPaths({asset.id}).error().message,
            "managed asset is unavailable: invalid managed asset path");
  EXPECT_EQ(testing::folderSnapshot(backend().temp().path()), before);
  // Just the kind is put right and the name stays path-like. The copy takes ".sh" from it and
  // nothing else: the file is the asset's id plus ".sh", in the usual folder.
  admin("UPDATE product_assets SET kind = 'file' WHERE id = '" + asset.id + "'");
  auto paths = store().resolveAssetPaths({asset.id});
  ASSERT_TRUE(paths.ok()) << paths.error().message;
  EXPECT_EQ(fs::path(paths->front()), cache() / "files" / "p-1" / "file" / (asset.id + ".sh"));
}

// A deletion of the last asset naming some bytes and an import of the same bytes, each caught
// at the worst moment for the other: both succeed and the bytes stay for the new asset.
TEST_F(PgProductStoreTest, AnImportAndADeletionOfTheSameBytesBothHold) {
  // One order of events per case. The pause trigger goes on pausedTable for pausedEvent,
  // importFirst says which call starts first, and secondWaitsIn is the beginning of the statement
  // in which the later call must be seen blocked.
  struct Case {
    const char* label;
    const char* pausedTable;  // the first of the two waits here...
    const char* pausedEvent;
    bool importFirst;
    const char* secondWaitsIn;  // ...and the other for its lock, in this statement
  };
  // In the first round the import stops at its INSERT INTO product_assets while it holds the
  // content's row, and the deletion blocks on reading that row. In the second the deletion stops
  // at its DELETE of the content, and the import blocks when it looks the content up.
  const Case cases[] = {
      {"the import holds the bytes, the deletion comes", "product_assets", "INSERT", true,
       "SELECT sha256 FROM asset_contents"},
      {"the deletion holds the bytes, the import comes", "asset_contents", "DELETE", false,
       "SELECT 1 FROM asset_contents"},
  };
  auto source = photoSource();
  const std::string bytes = testing::readText(source);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The rounds share one database, and each ends by expecting exactly one content, so nothing of
    // the round before may remain.
    admin("DELETE FROM products; DELETE FROM asset_contents");
    saveProduct("p-1");
    saveProduct("p-2");
    // The one asset that names the bytes. Deleting it would normally take the content too, which
    // is what brings the two calls into conflict.
    auto old = importOne("p-1", source);
    // The trigger holds its statement until advisory lock 7001 is free. A DELETE has no NEW row,
    // and a BEFORE trigger that returns null cancels the operation, hence COALESCE(NEW, OLD). The
    // xact form of the lock is released when the worker's transaction ends.
    admin(std::string("CREATE FUNCTION pause() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN ") +
          "PERFORM pg_advisory_xact_lock(7001); RETURN COALESCE(NEW, OLD); END $$; " +
          "CREATE TRIGGER pause BEFORE " + c.pausedEvent + " ON " + c.pausedTable +
          " FOR EACH ROW EXECUTE FUNCTION pause()");
    PgConnection other = otherSeat();
    // Taken before either worker starts and held by the session, so the trigger stays blocked
    // until the explicit unlock below.
    ASSERT_TRUE(other.query("SELECT pg_advisory_lock(7001)").ok());

    auto importing = [&] { return store().importFiles("p-2", "real-photo", {source.string()}); };
    auto deleting = [&] { return store().deleteAsset("p-1", old.id); };
    std::future<Result<std::vector<ProductAsset>>> imported;
    std::future<Status> deleted;
    if (c.importFirst) {
      imported = std::async(std::launch::async, importing);
      // The second call starts after the first is seen waiting. Started together, either could get
      // the content's row first and the case would not test the order its label names.
      ASSERT_TRUE(waitForLockWait("INSERT INTO product_assets", "Lock"));
      deleted = std::async(std::launch::async, deleting);
    } else {
      deleted = std::async(std::launch::async, deleting);
      ASSERT_TRUE(waitForLockWait("DELETE FROM asset_contents", "Lock"));
      imported = std::async(std::launch::async, importing);
    }
    // An expectation and not an assertion: even when it fails, the unlock that follows has to run
    // so that both workers can finish.
    EXPECT_TRUE(waitForLockWait(c.secondWaitsIn));
    ASSERT_TRUE(other.query("SELECT pg_advisory_unlock(7001)").ok());
    auto importResult = imported.get();
    auto deleteResult = deleted.get();
    // Both calls have ended by now, which DROP TRIGGER needs because it takes an exclusive lock on
    // the table. The trigger goes before the function it depends on, and both go so that the next
    // round can create them again.
    admin("DROP TRIGGER pause ON " + std::string(c.pausedTable) + "; DROP FUNCTION pause()");

    ASSERT_TRUE(importResult.ok()) << importResult.error().message;
    EXPECT_TRUE(deleteResult.ok()) << deleteResult.error().message;
    // In the first round the deletion must find, after its wait, that the new asset names the
    // bytes, and leave them. In the second the row the import waited for is gone, so the import
    // must store the bytes again. Either way one content is left.
    EXPECT_EQ(admin("SELECT count(*) FROM asset_contents")[0][0], "1");
    EXPECT_EQ(store().readAssetData(importResult->front().id).value(),
              "data:image/jpeg;base64," + encodeBase64(bytes));
    EXPECT_EQ(store().readAssetData(old.id).error().message, "product asset not found");
  }
}

// Another seat deletes a product with its assets while this one has read the products and
// waits to read the assets: the list shows the product whole, as it was when the list began.
TEST_F(PgProductStoreTest, AListIsOneMomentWhileAnotherSeatDeletesAProduct) {
  saveProduct("p-1");
  auto imported = store().importFiles("p-1", "file",
                                      {backend().writeSource("a.txt", "a").string(),
                                       backend().writeSource("b.txt", "b").string()});
  ASSERT_TRUE(imported.ok());
  PgConnection other = otherSeat();
  // ACCESS EXCLUSIVE is the lock mode that blocks even a plain SELECT. The list can read products
  // but stops when it comes to product_assets.
  ASSERT_TRUE(other.run("BEGIN; LOCK TABLE product_assets IN ACCESS EXCLUSIVE MODE").ok());
  auto listing = std::async(std::launch::async, [&] { return store().list(); });
  ASSERT_TRUE(waitForLockWait("SELECT id, product_id"));
  // The deletion commits between the list's two reads. If the second read saw the newest data, the
  // product would be listed with 0 assets instead of 2.
  ASSERT_TRUE(other.run("DELETE FROM products WHERE id = 'p-1'; COMMIT").ok());
  auto listed = listing.get();
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().assets->size(), 2u);
  // A new call sees the deletion, so the view of one moment lasts no longer than the list it was
  // taken for.
  EXPECT_TRUE(store().list()->empty());
}

TEST_F(PgProductStoreTest, AFileAboveTheServersLimitIsRefusedBeforeAnythingIsStored) {
  saveProduct("p-1");
  auto small = backend().writeSource("small.txt", "small");
  auto huge = backend().sources() / "huge.mov";
  testing::writeText(huge, "");
  // One byte over the limit. The small file stands first in the import, so storing files one by
  // one and checking sizes on the way would leave it behind; the empty storedFiles() below rules
  // that out.
  fs::resize_file(huge, kTeamAssetMaxBytes + 1);  // sparse: no disk space used
  auto imported = store().importFiles("p-1", "video", {small.string(), huge.string()});
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(imported.error().message,
            "read asset \"" + huge.string() + "\": file is larger than the team server's limit of 1 GB");
  EXPECT_EQ(backend().storedFiles(), std::vector<std::string>{});
}

// With the server down every call answers the unreachable message at once and the caller's
// files stay as they were; once it is back the same store works again.
TEST_F(PgProductStoreTest, AnUnreachableServerFailsEveryCallAndTheStoreRecovers) {
  saveProduct("p-1");
  auto asset = importOne("p-1", backend().writeSource("a.txt", "a"), "file");
  auto source = backend().writeSource("b.txt", "b");
  {
    // The outage lasts as long as this object, so the calls that must fail are made inside the
    // block and the recovery is tried after it.
    testing::StoppedCluster stopped;
    const auto started = std::chrono::steady_clock::now();
    ProductRecord record;
    record.name = "新产品";
    // One lambda serves both Result and Status. A call that succeeds yields "ok", which differs
    // from the expected message and so fails the test by name.
    auto message = [](const auto& result) { return result.ok() ? "ok" : result.error().message; };
    const std::string messages[] = {
        message(store().list()),
        message(store().save(record)),
        message(store().importFiles("p-1", "file", {source.string()})),
        message(store().readAssetData(asset.id)),
        message(store().readAssetThumbnail(asset.id)),
        message(store().deleteAsset("p-1", asset.id)),
        message(store().remove("p-1")),
    };
    for (const auto& text : messages) EXPECT_EQ(text, kTeamServerUnreachable);
    // The limit is for the seven calls together, so waiting out a connection timeout in each of
    // them would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(testing::readText(source), "b");
  }
  // Begins as an error so that the loop is entered. It then tries up to 50 times at 100 ms, about
  // five seconds, and stops at the first list that succeeds.
  Result<std::vector<ProductRecord>> listed = Error{"not tried"};
  for (int attempt = 0; attempt < 50 && !listed.ok(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    listed = store().list();
  }
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  // One product with one asset is the state from before the outage: the save, import and deletions
  // tried meanwhile did not take effect later.
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().assets->size(), 1u);
}

TEST_F(PgProductStoreTest, OpeningNamesADeskCacheThatCannotBeMade) {
  // Nothing can be created below a plain file, whoever runs the test. A folder without write
  // permission would not stop root.
  testing::writeText(backend().temp().path() / "file", "x");
  auto opened = PgProductStore::open(backend().session(), backend().temp().path() / "file" / "cache");
  ASSERT_FALSE(opened.ok());
  // rfind() with position 0 matches at the start alone, so this tests the prefix and leaves the
  // path and the system's reason open.
  EXPECT_EQ(opened.error().message.rfind("create product asset directory: mkdir ", 0), 0u) << opened.error().message;
}

}  // namespace
}  // namespace tb
