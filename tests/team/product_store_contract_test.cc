// The rules every product store keeps (products/product_store.h), each case run against the
// desk store (SQLite) and the team store (PostgreSQL).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/product_store_calls.h"
#include "host/test_images.h"
#include "product_store_backend.h"
#include "products/image_decode.h"
#include "products/image_thumbnail.h"
#include "support/base64.h"
#include "support/files.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::ProductBackend;

// Runs each contract case twice, once on the SQLite desk store and once on the PostgreSQL team
// store, against a library that SetUp opens empty for that one test. Cases call the product store
// interface through store() and go to backend() to look or interfere behind it: counting rows,
// listing files, spoiling a payload, making inserts fail. Messages are mostly compared word for
// word, so both stores have to give the same text. Where the stores are meant to differ, the case
// asks backend().postgres() or lets the backend pick the right path.
class ProductStoreContractTest : public ::testing::TestWithParam<ProductBackend> {
 protected:
  // The ASSERT macros inside open() only leave open() itself. ASSERT_NO_FATAL_FAILURE passes such
  // a failure on to SetUp, and gtest then skips the test body, which would otherwise use a store
  // that was not opened.
  void SetUp() override {
    backend_.emplace(GetParam());
    ASSERT_NO_FATAL_FAILURE(backend_->open());
  }

  testing::ProductStoreBackend& backend() { return *backend_; }
  ProductStore& store() { return backend_->store(); }
  fs::path sources() const { return backend_->sources(); }
  fs::path writeSource(const std::string& name, const std::string& bytes) const {
    return backend_->writeSource(name, bytes);
  }

  ProductRecord saveProduct(const std::string& id, const std::string& name = "测试产品") {
    return testing::saveNamedProduct(store(), id, name);
  }
  std::vector<std::string> listedIds() { return testing::listedProductIds(store()); }

  // A failed import is recorded without stopping the test, and the caller gets a blank
  // ProductAsset with an empty id. Later checks on that asset then fail too, so the first reported
  // failure is the one to read.
  ProductAsset importOne(const std::string& productId, const fs::path& source,
                         const std::string& kind = "real-photo") {
    auto imported = store().importFiles(productId, kind, {source.string()});
    EXPECT_TRUE(imported.ok()) << imported.error().message;
    return imported.ok() && !imported->empty() ? imported->front() : ProductAsset{};
  }

  ProductAsset importPng(const std::string& productId, const std::string& name) {
    auto source = sources() / name;
    testing::writePng(source, 40, 30);
    return importOne(productId, source);
  }

  // Checks rows and files separately, because a rollback could clear the index and still leave a
  // copied file behind. For the team store storedFiles() also lists the stored contents, so a
  // leftover content row counts as well. Usable only where the test has no asset it means to keep.
  void expectNothingStored() {
    EXPECT_EQ(backend().rowsOf("product_assets"), 0);
    EXPECT_EQ(backend().storedFiles(), std::vector<std::string>{});
  }

  // The picture a thumbnail data URL holds.
  static Result<RgbImage> thumbnailImage(const std::string& dataUrl) {
    // The prefix is matched in full before decoding, so a thumbnail of another type is reported as
    // an error. The message quotes only the first 40 characters, as the whole picture may follow
    // in the text.
    const std::string prefix = "data:image/jpeg;base64,";
    if (dataUrl.rfind(prefix, 0) != 0) return Error{"not a JPEG data URL: " + dataUrl.substr(0, 40)};
    auto bytes = decodeBase64Padded(std::string_view(dataUrl).substr(prefix.size()));
    if (!bytes.ok()) return bytes.error();
    auto file = openBytesForReading(bytes.value());
    if (!file.ok()) return file.error();
    return decodeThumbnail(file->get());
  }

 private:
  // Optional because the backend needs the test's parameter when it is built; SetUp fills it, and
  // each test gets its own temporary folder with it.
  std::optional<testing::ProductStoreBackend> backend_;
};

// The generator gives the two runs of a case the suffixes /SQLite and /PostgreSQL, which can be
// used in a gtest filter to run one store alone.
INSTANTIATE_TEST_SUITE_P(Backends, ProductStoreContractTest,
                         ::testing::Values(ProductBackend::sqlite, ProductBackend::postgres), testing::backendName);

TEST_P(ProductStoreContractTest, SaveFillsDefaultsAndReturnsTheIndexAssets) {
  struct Case {
    std::string unit, currency;
    std::string wantUnit, wantCurrency;
  };
  // Only a truly empty unit or currency gets the default. A single space counts as a value and
  // comes back as it was sent, unlike the product name below, where blanks are refused.
  const Case cases[] = {
      {"", "", "PCS", "USD"},
      {" ", " ", " ", " "},
      {"SETS", "EUR", "SETS", "EUR"},
  };
  for (const auto& c : cases) {
    ProductRecord record;
    record.name = "收纳盒";
    record.unit = c.unit;
    record.currency = c.currency;
    // An asset that was never imported. Saving must not turn it into an index row or hand it back:
    // the returned list comes from the stored assets, and a new product has none.
    record.assets = std::vector<ProductAsset>{
        {"ghost", "x", "file", "ghost.txt", "text/plain", 3, "/etc/passwd", ""}};
    auto saved = store().save(record);
    ASSERT_TRUE(saved.ok()) << saved.error().message;
    EXPECT_EQ(saved->unit, c.wantUnit);
    EXPECT_EQ(saved->currency, c.wantCurrency);
    // The record was sent without an id, so the store makes one: a version 4 UUID in text form, 36
    // characters long, with the version digit at index 14, just after the second hyphen.
    EXPECT_EQ(saved->id.size(), 36u);
    EXPECT_EQ(saved->id[14], '4');
    // The caller left the questions unset; the saved record must hold an empty list, not an absent
    // one.
    ASSERT_TRUE(saved->questions.has_value());
    EXPECT_TRUE(saved->questions->empty());
    ASSERT_TRUE(saved->assets.has_value());
    EXPECT_TRUE(saved->assets->empty()) << "the caller's asset list is ignored";
    EXPECT_EQ(saved->createdAt, saved->updatedAt);
    EXPECT_EQ(saved->updatedAt.back(), 'Z');
  }

  // The last case is a tab and U+3000, the full-width space common in Chinese input, so a check
  // for ASCII blanks alone would let it through.
  for (const char* blank : {"", "   ", "\t\u3000"}) {
    ProductRecord record;
    record.name = blank;
    auto saved = store().save(record);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, "product name is required");
  }
}

TEST_P(ProductStoreContractTest, SaveKeepsCreationTimeAndListsLatestFirst) {
  ProductRecord record = saveProduct("p-1", "一");
  saveProduct("p-2", "二");
  // A creation time sent by the caller is kept, while the update time is set by the store. The
  // comparison below works on plain text because timestamps of this form sort in time order.
  record.createdAt = "2020-01-01T00:00:00Z";
  record.name = "一改";
  auto saved = store().save(record);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved->createdAt, "2020-01-01T00:00:00Z");
  EXPECT_GT(saved->updatedAt, "2026-07-20T08:00:00Z");
  auto ids = listedIds();
  ASSERT_GE(ids.size(), 2u);
  // p-1 was created first but saved last, so it leads the list: the order follows the latest save,
  // not the creation.
  EXPECT_EQ(ids[0], "p-1");
  EXPECT_EQ(ids[1], "p-2");

  auto asset = importPng("p-1", "a.png");
  // The record was taken before the import and knows nothing of the new asset. Saving it again
  // must neither drop the asset nor return a list without it.
  saved = store().save(record);
  ASSERT_TRUE(saved.ok());
  ASSERT_EQ(saved->assets->size(), 1u);
  EXPECT_EQ(saved->assets->front().id, asset.id);
  auto listed = store().list();
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->front().assets->front().managedPath, asset.managedPath);
}

// Each product lists exactly the asset rows stored for it now, in import order, whatever list
// of assets its record was last saved with; one without any lists an empty list.
TEST_P(ProductStoreContractTest, ListGivesEachProductExactlyItsStoredAssets) {
  saveProduct("p-1", "一");
  saveProduct("p-2", "二");
  // Kept from before the imports, so its asset list names neither of the pictures p-3 gets below.
  const ProductRecord third = saveProduct("p-3", "三");
  const ProductAsset a = importPng("p-1", "a.png");
  const ProductAsset b = importPng("p-1", "b.png");
  const ProductAsset c = importPng("p-3", "c.png");
  const ProductAsset gone = importPng("p-3", "d.png");
  auto resaved = store().save(third);
  ASSERT_TRUE(resaved.ok()) << resaved.error().message;
  ASSERT_EQ(resaved->assets->size(), 2u);
  // Deleted after the last save, when the save had just returned two assets. A list built from
  // that saved state would still show this one.
  ASSERT_TRUE(store().deleteAsset("p-3", gone.id).ok());

  auto listed = store().list();
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  // Keyed by product id, so the order of the products plays no part here, while each vector keeps
  // the asset order as listed.
  std::map<std::string, std::vector<std::string>> assetIds;
  for (const ProductRecord& product : listed.value()) {
    // p-2 has no assets and must still carry a list; an absent one would fail here before the
    // comparison.
    ASSERT_TRUE(product.assets.has_value()) << product.id;
    std::vector<std::string>& ids = assetIds[product.id];
    for (const ProductAsset& asset : *product.assets) {
      EXPECT_EQ(asset.productId, product.id);
      ids.push_back(asset.id);
    }
  }
  const std::map<std::string, std::vector<std::string>> want = {
      {"p-1", {a.id, b.id}}, {"p-2", {}}, {"p-3", {c.id}}};
  EXPECT_EQ(assetIds, want);
}

// The desk names nobody; the team server names the seat that saved, whatever the caller sent.
TEST_P(ProductStoreContractTest, TheSavingSeatIsNamedOnlyOnTheTeamServer) {
  ProductRecord record;
  record.id = "p-1";
  record.name = "收纳盒";
  // A name the caller has no say in: the desk store must blank it and the team store must replace
  // it with the seat's own.
  record.updatedBy = "冒名";
  auto saved = store().save(record);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  const std::string seat = backend().postgres() ? "王丽" : "";
  EXPECT_EQ(saved->updatedBy, seat);
  const std::string json = encodeProduct(saved.value());
  // Pins the end of the JSON text. With a seat, updatedBy follows updatedAt as the last key;
  // without one the key is left out entirely, not written as an empty string.
  const std::string tail = "\"updatedAt\":\"" + saved->updatedAt + "\"" +
                           (seat.empty() ? "" : ",\"updatedBy\":\"" + seat + "\"") + "}";
  EXPECT_TRUE(json.ends_with(tail)) << json;
  auto listed = store().list();
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(encodeProduct(listed->front()), json);
}

TEST_P(ProductStoreContractTest, AnUndecodableProductNamesItsField) {
  saveProduct("p-1");
  // Written behind the store's back as valid JSON with a number where a string belongs. The one
  // bad product fails the whole list call; it is not skipped.
  backend().setPayload("p-1", "{\"name\": 7}");
  auto products = store().list();
  ASSERT_FALSE(products.ok());
  EXPECT_EQ(products.error().message, "decode product: cannot decode number into field name of type string");
}

// An id names a product exactly: an unknown id, or one that differs from a stored id only by
// Unicode normalisation, is deleted without error and without touching the stored one.
TEST_P(ProductStoreContractTest, DeletingAnUnknownIdSucceedsAndKeepsEveryProduct) {
  // Both spell the same visible word: the first ends in U+00E9, the second in a plain e followed
  // by the combining accent U+0301. The bytes differ, so they are two ids.
  const std::string composed = "caf\xc3\xa9", decomposed = "cafe\xcc\x81";
  saveProduct(composed);
  EXPECT_TRUE(store().remove("ghost").ok());
  EXPECT_TRUE(store().remove(decomposed).ok());
  EXPECT_EQ(listedIds(), std::vector<std::string>{composed});
  // Shows that the exact id does delete, so the product survived the calls above because of the
  // id's spelling.
  ASSERT_TRUE(store().remove(composed).ok());
  EXPECT_EQ(listedIds(), std::vector<std::string>{});
}

TEST_P(ProductStoreContractTest, ImportKeepsEachFileWithItsNameTypeAndSizeInOrder) {
  saveProduct("p-1");
  const auto samples = testing::writeImportSamples(sources());
  std::vector<std::string> paths;
  for (const auto& path : samples) paths.push_back(path.string());
  // Taken before the import so that updatedAt can be compared afterwards.
  auto before = store().list();

  auto imported = store().importFiles("p-1", "real-photo", paths);
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  ASSERT_EQ(imported->size(), 5u);
  struct Want {
    std::string name, mime;
    bool thumbnail;
  };
  // Must stay in the order of the sample files, since entry i is checked against sample i. WebP is
  // recognised as an image but gets no thumbnail, and the name without an extension is still typed
  // as text.
  const Want want[] = {{"Photo.JPG", "image/jpeg", true},
                       {"box.png", "image/png", true},
                       {"anim.gif", "image/gif", true},
                       {"photo.webp", "image/webp", false},
                       {"说明", "text/plain", false}};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& asset = imported->at(i);
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(asset.name, want[i].name);
    EXPECT_EQ(asset.mimeType, want[i].mime);
    EXPECT_EQ(asset.productId, "p-1");
    EXPECT_EQ(asset.kind, "real-photo");
    const std::string bytes = testing::readText(samples[i]);
    EXPECT_EQ(asset.size, static_cast<std::int64_t>(bytes.size()));
    EXPECT_EQ(store().readAssetData(asset.id).value(), "data:" + want[i].mime + ";base64," + encodeBase64(bytes));
    EXPECT_EQ(store().readAssetThumbnail(asset.id).ok(), want[i].thumbnail);
  }
  EXPECT_EQ(backend().rowsOf("product_assets"), 5);
  // The product's own record is not touched by an import; its assets list in import order.
  auto after = store().list();
  EXPECT_EQ(after->front().updatedAt, before->front().updatedAt);
  ASSERT_EQ(after->front().id, "p-1");
  std::vector<std::string> listed, importedIds;
  for (const auto& a : *after->front().assets) listed.push_back(a.id);
  for (const auto& a : imported.value()) importedIds.push_back(a.id);
  EXPECT_EQ(listed, importedIds);
}

// Each case makes the second of three files fail for real, after the first one was stored
// inside the transaction.
TEST_P(ProductStoreContractTest, ImportFailingHalfWayLeavesNothing) {
  saveProduct("p-1");
  auto first = sources() / "first.jpg";
  testing::writeJpeg(first, 64, 48);
  auto third = sources() / "third.png";
  testing::writePng(third, 20, 20);
  struct Case {
    std::string label;
    std::string second;
    bool refuseIndex;
    std::string prefix;
  };
  // The prefix stops where the system's own reason for the read error would begin, so that wording
  // is not pinned.
  const Case cases[] = {
      // The kernel refuses to read address 0 of our own memory, even for root.
      {"unreadable source", "/proc/self/mem", false, "copy product asset: read /proc/self/mem: "},
      {"index refused", third.string(), true, "index product asset: disk is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The trigger lets a row in while the table is empty and raises from the second on, so the
    // first file is indexed before the import fails.
    if (c.refuseIndex) backend().refuseSecondAssetRow();
    auto imported = store().importFiles("p-1", "real-photo", {first.string(), c.second, third.string()});
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message.rfind(c.prefix, 0), 0u) << imported.error().message;
    expectNothingStored();
    // The trigger outlives the failed import, because it was made outside that transaction, and
    // has to be dropped by hand.
    if (c.refuseIndex) backend().allowAssetRows();
  }
  // The store is still usable afterwards (the transaction was closed).
  EXPECT_EQ(store().importFiles("p-1", "real-photo", {first.string()})->size(), 1u);
}

TEST_P(ProductStoreContractTest, ImportChecksEveryPathBeforeCopying) {
  saveProduct("p-1");
  auto good = writeSource("a.txt", "a");
  auto folder = sources() / "folder";
  fs::create_directories(folder);
  auto missing = sources() / "missing.txt";
  struct Case {
    std::string productId, kind;
    std::vector<std::string> paths;
    std::string message;
  };
  // The first case puts a good file before the folder: had copying started before all paths were
  // checked, that file would be left behind. The last one has both an unknown product and a
  // missing file, and expects the product to be reported, which fixes the order of the checks.
  const Case cases[] = {
      {"p-1",
       "file",
       {good.string(), folder.string(), good.string()},
       "read asset \"" + folder.string() + "\": is a directory"},
      {"p-1",
       "file",
       {missing.string()},
       "read asset \"" + missing.string() + "\": stat " + missing.string() + ": no such file or directory"},
      {"p-1", "photo", {good.string()}, "unsupported product asset kind \"photo\""},
      {"nobody", "file", {good.string()}, "product not found"},
      {"nobody", "file", {missing.string()}, "product not found"},
  };
  for (const auto& c : cases) {
    auto imported = store().importFiles(c.productId, c.kind, c.paths);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message, c.message);
    // Checked after each case, as they share one store and a leftover would otherwise be blamed on
    // a later case.
    expectNothingStored();
  }
}

TEST_P(ProductStoreContractTest, ReadsDataAndThumbnails) {
  saveProduct("p-1");
  auto source = sources() / "photo.jpg";
  testing::writeJpeg(source, 1000, 1000);
  auto photo = importOne("p-1", source);
  auto data = store().readAssetData(photo.id);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), "data:image/jpeg;base64," + encodeBase64(testing::readText(source)));

  // The two stores keep thumbnails in different places: the desk store beside the managed file's
  // path, the team store in its cache under the content's SHA-256.
  fs::path thumbnail = backend().thumbnailFile(photo);
  auto first = store().readAssetThumbnail(photo.id);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value(), "data:image/jpeg;base64," + encodeBase64(testing::readText(thumbnail)));
  // A thumbnail removed by hand is written again on request.
  fs::remove(thumbnail);
  auto again = store().readAssetThumbnail(photo.id);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(fs::exists(thumbnail));
  auto size = readImageSize(thumbnail);
  ASSERT_TRUE(size.ok());
  // The 1000 by 1000 source is scaled down to 240 by 240.
  EXPECT_EQ(size->width, 240);
  EXPECT_EQ(size->height, 240);
  EXPECT_EQ(again.value(), "data:image/jpeg;base64," + encodeBase64(testing::readText(thumbnail)));

  // The import itself succeeds; only the thumbnail request fails, and it must not leave a partial
  // file at the thumbnail's path.
  auto webp = importOne("p-1", writeSource("p.webp", testing::tinyWebp()));
  auto noThumbnail = store().readAssetThumbnail(webp.id);
  ASSERT_FALSE(noThumbnail.ok());
  EXPECT_EQ(noThumbnail.error().message.rfind("create asset thumbnail: image: ", 0), 0u)
      << noThumbnail.error().message;
  EXPECT_FALSE(fs::exists(backend().thumbnailFile(webp)));

  auto text = importOne("p-1", writeSource("notes.txt", "hello"), "file");
  EXPECT_EQ(store().readAssetThumbnail(text.id).error().message, "asset is not an image");
  EXPECT_EQ(store().readAssetData(text.id).value(), "data:text/plain;base64,aGVsbG8=");
  EXPECT_EQ(store().readAssetData("nope").error().message, "product asset not found");
  EXPECT_EQ(store().readAssetThumbnail("nope").error().message, "product asset not found");
}

// A photo taken with the phone turned: its thumbnail, made at import or on a later request,
// stands upright; the file on the desk and what ReadAssetData returns are the stored bytes.
TEST_P(ProductStoreContractTest, PhotosKeepTheirBytesAndGetUprightThumbnails) {
  saveProduct("p-1");
  std::vector<std::string> paths, originals;
  // The eight values of the EXIF orientation tag, one fixture for each, covering the turned and
  // the mirrored forms.
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string name = "orientation-" + std::to_string(orientation) + ".jpg";
    originals.push_back(testing::imageFixture(name));
    paths.push_back(writeSource(name, originals.back()).string());
  }
  auto imported = store().importFiles("p-1", "real-photo", paths);
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  // The first pass reads the thumbnails made at import and deletes each one after checking it, so
  // the second pass makes the store build them anew from the stored photo.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < imported->size(); ++i) {
      const auto& photo = imported->at(i);
      SCOPED_TRACE(photo.name + (pass == 0 ? ", made at import" : ", made on request"));
      auto onDesk = store().resolveAssetPaths({photo.id});
      ASSERT_TRUE(onDesk.ok()) << onDesk.error().message;
      EXPECT_EQ(testing::readText(onDesk->front()), originals[i]);
      EXPECT_EQ(store().readAssetData(photo.id).value(), "data:image/jpeg;base64," + encodeBase64(originals[i]));
      auto thumbnail = store().readAssetThumbnail(photo.id);
      ASSERT_TRUE(thumbnail.ok()) << thumbnail.error().message;
      auto image = thumbnailImage(thumbnail.value());
      ASSERT_TRUE(image.ok()) << image.error().message;
      // Every orientation must end at the same 32 by 16. Values 5 to 8 swap width and height, so
      // ignoring the tag would show there as a wrong size, and in the others as misplaced colours.
      ASSERT_EQ(image->size.width, 32);
      ASSERT_EQ(image->size.height, 16);
      // Red top left, white bottom right, as the picture was taken.
      testing::expectNear(testing::pixelAt(*image, 6, 3), {255, 0, 0}, 48, "top left");
      testing::expectNear(testing::pixelAt(*image, 26, 13), {255, 255, 255}, 48, "bottom right");
      if (pass == 0) fs::remove(backend().thumbnailFile(photo));
    }
  }
}

TEST_P(ProductStoreContractTest, DeleteAssetChecksOwnerAndRemovesIt) {
  saveProduct("p-1");
  saveProduct("p-2");
  auto source = sources() / "photo.png";
  testing::writePng(source, 30, 30);
  auto photo = importOne("p-1", source);
  // The same file again, giving two assets with identical bytes. Deleting one must leave the other
  // readable, which matters where contents are stored by their hash and may be shared.
  auto other = importOne("p-1", source);

  auto refused = store().deleteAsset("p-2", photo.id);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "asset does not belong to product");
  EXPECT_TRUE(store().readAssetData(photo.id).ok());

  ASSERT_TRUE(store().deleteAsset("p-1", photo.id).ok());
  EXPECT_EQ(store().readAssetData(photo.id).error().message, "product asset not found");
  EXPECT_EQ(backend().rowsOf("product_assets"), 1);
  EXPECT_EQ(store().readAssetData(other.id).value(),
            "data:image/png;base64," + encodeBase64(testing::readText(source)));
  // Deleting an asset twice is an error, whereas removing an unknown product succeeds.
  EXPECT_EQ(store().deleteAsset("p-1", photo.id).error().message, "product asset not found");
  auto listed = store().list();
  ASSERT_TRUE(listed.ok());
  ASSERT_EQ(listed->size(), 2u);
  for (const auto& product : listed.value()) {
    EXPECT_EQ(product.assets->size(), product.id == "p-1" ? 1u : 0u) << product.id;
  }
}

TEST_P(ProductStoreContractTest, ResolveAssetPathsKeepsOrderAndGivesFilesOnThisDesk) {
  saveProduct("p-1");
  auto a = importOne("p-1", writeSource("a.txt", "a"), "file");
  auto b = importOne("p-1", writeSource("b.txt", "b"), "file");
  // Asked for in the reverse of the import order, so an answer sorted by import would fail.
  auto paths = store().resolveAssetPaths({b.id, a.id});
  ASSERT_TRUE(paths.ok()) << paths.error().message;
  ASSERT_EQ(paths->size(), 2u);
  EXPECT_EQ(testing::readText(paths->at(0)), "b");
  EXPECT_EQ(testing::readText(paths->at(1)), "a");
  EXPECT_EQ(store().resolveAssetPaths({}).error().message, "select at least one product asset");
  // One unknown id fails the whole call, even though the other could be resolved.
  EXPECT_EQ(store().resolveAssetPaths({a.id, "nope"}).error().message, "product asset not found");
}

TEST_P(ProductStoreContractTest, ProductAssetFolderIsMadeForKnownProducts) {
  saveProduct("p-1");
  auto folder = store().productAssetFolder("p-1");
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_TRUE(fs::is_directory(folder.value()));
  EXPECT_EQ(store().productAssetFolder("nobody").error().message, "product not found");
  // Refused for its form, with a message other than the one for an unknown product.
  EXPECT_EQ(store().productAssetFolder("..").error().message.rfind("invalid product id", 0), 0u);
}

TEST_P(ProductStoreContractTest, AClosedStoreRefusesEveryCall) {
  // Saved while the store is open, so the same record is known to be acceptable and its later
  // refusal comes from the closing.
  ProductRecord record = saveProduct("p-1");
  store().close();
  EXPECT_FALSE(store().list().ok());
  EXPECT_FALSE(store().save(record).ok());
  EXPECT_FALSE(store().readAssetData("a-1").ok());
  store().close();  // twice is harmless
}

}  // namespace
}  // namespace tb
