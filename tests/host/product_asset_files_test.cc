#include <gtest/gtest.h>

#include "product_store_fixture.h"
#include "products/asset_file_io.h"
#include "products/image_decode.h"
#include "products/image_thumbnail.h"
#include "products/sqlite_product_store.h"
#include "support/base64.h"
#include "test_folders.h"
#include "test_images.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::ProductStoreFixture;

class ProductAssetFilesTest : public ProductStoreFixture {
 protected:
  void SetUp() override { saveProduct("p-1"); }

  ProductAsset importOne(const fs::path& source, const std::string& kind = "real-photo") {
    auto imported = store().importFiles("p-1", kind, {source.string()});
    EXPECT_TRUE(imported.ok()) << imported.error().message;
    return imported.ok() && !imported->empty() ? imported->front() : ProductAsset{};
  }

  void expectNothingImported() {
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 0);
    EXPECT_EQ(filesBelow(root()), std::vector<std::string>{});
  }
};

TEST_F(ProductAssetFilesTest, ImportCopiesIndexesAndThumbnailsImages) {
  auto jpeg = sources() / "Photo.JPG";
  testing::writeJpeg(jpeg, 640, 480);
  auto png = sources() / "box.png";
  testing::writePng(png, 100, 50);
  auto gif = writeSource("anim.gif", testing::tinyGif());
  auto webp = writeSource("photo.webp", testing::tinyWebp());
  auto text = writeSource("说明", "plain words\n");
  auto before = store().list();

  auto imported = store().importFiles(
      "p-1", "real-photo",
      {jpeg.string(), png.string(), gif.string(), webp.string(), text.string()});
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  ASSERT_EQ(imported->size(), 5u);
  struct Want {
    std::string name, mime, extension;
    bool thumbnail;
  };
  const Want want[] = {{"Photo.JPG", "image/jpeg", ".jpg", true},
                       {"box.png", "image/png", ".png", true},
                       {"anim.gif", "image/gif", ".gif", true},
                       {"photo.webp", "image/webp", ".webp", false},
                       {"说明", "text/plain", "", false}};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& asset = imported->at(i);
    EXPECT_EQ(asset.name, want[i].name);
    EXPECT_EQ(asset.mimeType, want[i].mime);
    EXPECT_EQ(asset.productId, "p-1");
    EXPECT_EQ(asset.kind, "real-photo");
    EXPECT_EQ(fs::path(asset.managedPath),
              root() / "p-1" / "real-photo" / (asset.id + want[i].extension));
    EXPECT_EQ(asset.size, static_cast<std::int64_t>(fs::file_size(asset.managedPath)));
    EXPECT_EQ(fs::exists(thumbnailPathFor(asset.managedPath)), want[i].thumbnail) << asset.name;
  }
  EXPECT_EQ(testing::readText(imported->at(4).managedPath), "plain words\n");
  EXPECT_EQ(fs::status(root() / "p-1" / "real-photo").permissions() & fs::perms::all,
            fs::perms(0755));
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 5);
  // The product's own record is not touched by an import; its assets list in import order.
  auto after = store().list();
  EXPECT_EQ(after->front().updatedAt, before->front().updatedAt);
  ASSERT_EQ(after->front().id, "p-1");
  std::vector<std::string> listed, importedIds;
  for (const auto& a : *after->front().assets) listed.push_back(a.id);
  for (const auto& a : imported.value()) importedIds.push_back(a.id);
  EXPECT_EQ(listed, importedIds);
}

// Each case makes the second of three files fail for real, after the first one was copied,
// thumbnailed and indexed inside the transaction.
TEST_F(ProductAssetFilesTest, ImportFailingHalfWayLeavesNothing) {
  auto first = sources() / "first.jpg";
  testing::writeJpeg(first, 64, 48);
  auto third = sources() / "third.png";
  testing::writePng(third, 20, 20);
  auto longExtension = writeSource("x." + std::string(240, 'e'), "data");
  struct Case {
    std::string label;
    std::string second;
    std::string setupSql;
    std::string prefix;
  };
  const Case cases[] = {
      // The kernel refuses to read address 0 of our own memory, even for root.
      {"unreadable source", "/proc/self/mem", "", "copy product asset: read /proc/self/mem: "},
      // The managed name (UUID plus a 241-character extension) exceeds the name limit.
      {"name too long", longExtension.string(), "", "copy product asset: open "},
      // SQLite refuses the second index row.
      {"index refused", third.string(),
       "CREATE TRIGGER refuse_second BEFORE INSERT ON product_assets "
       "WHEN (SELECT COUNT(*) FROM product_assets) >= 1 BEGIN SELECT RAISE(ABORT, 'disk is full'); "
       "END",
       "index product asset: disk is full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    if (!c.setupSql.empty()) exec(c.setupSql);
    auto imported =
        store().importFiles("p-1", "real-photo", {first.string(), c.second, third.string()});
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message.rfind(c.prefix, 0), 0u) << imported.error().message;
    expectNothingImported();
    if (!c.setupSql.empty()) exec("DROP TRIGGER refuse_second");
  }
  // The store is still usable afterwards (the transaction was closed).
  EXPECT_EQ(store().importFiles("p-1", "real-photo", {first.string()})->size(), 1u);
}

TEST_F(ProductAssetFilesTest, ImportChecksEveryPathBeforeCopying) {
  auto good = writeSource("a.txt", "a");
  auto folder = sources() / "folder";
  fs::create_directories(folder);
  auto missing = sources() / "missing.txt";
  struct Case {
    std::string productId, kind;
    std::vector<std::string> paths;
    std::string message;
  };
  const Case cases[] = {
      {"p-1",
       "file",
       {good.string(), folder.string(), good.string()},
       "read asset \"" + folder.string() + "\": is a directory"},
      {"p-1",
       "file",
       {missing.string()},
       "read asset \"" + missing.string() + "\": stat " + missing.string() +
           ": no such file or directory"},
      {"p-1", "photo", {good.string()}, "unsupported product asset kind \"photo\""},
      {"nobody", "file", {good.string()}, "product not found"},
  };
  for (const auto& c : cases) {
    auto imported = store().importFiles(c.productId, c.kind, c.paths);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error().message, c.message);
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 0);
    EXPECT_EQ(filesBelow(root()), std::vector<std::string>{});
  }
}

TEST_F(ProductAssetFilesTest, ReadsDataAndThumbnails) {
  auto source = sources() / "photo.jpg";
  testing::writeJpeg(source, 1000, 1000);
  auto photo = importOne(source);
  auto data = store().readAssetData(photo.id);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(data.value(), "data:image/jpeg;base64," + encodeBase64(testing::readText(source)));

  fs::path thumbnail = thumbnailPathFor(photo.managedPath);
  auto first = store().readAssetThumbnail(photo.id);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.value(), "data:image/jpeg;base64," + encodeBase64(testing::readText(thumbnail)));
  // A thumbnail removed by hand is written again on request.
  fs::remove(thumbnail);
  ASSERT_TRUE(store().readAssetThumbnail(photo.id).ok());
  auto size = readImageSize(thumbnail);
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size->width, 240);
  EXPECT_EQ(size->height, 240);

  auto webp = importOne(writeSource("p.webp", testing::tinyWebp()));
  auto noThumbnail = store().readAssetThumbnail(webp.id);
  ASSERT_FALSE(noThumbnail.ok());
  EXPECT_EQ(noThumbnail.error().message.rfind("create asset thumbnail: image: ", 0), 0u)
      << noThumbnail.error().message;
  EXPECT_FALSE(fs::exists(thumbnailPathFor(webp.managedPath)));

  auto text = importOne(writeSource("notes.txt", "hello"), "file");
  EXPECT_EQ(store().readAssetThumbnail(text.id).error().message, "asset is not an image");
  EXPECT_EQ(store().readAssetData(text.id).value(), "data:text/plain;base64,aGVsbG8=");
  EXPECT_EQ(store().readAssetData("nope").error().message, "product asset not found");
}

// A photo taken with the phone turned: its thumbnail, made at import or on a later request,
// stands upright; the managed copy and what ReadAssetData returns are the stored bytes.
TEST_F(ProductAssetFilesTest, PhotosKeepTheirBytesAndGetUprightThumbnails) {
  std::vector<std::string> paths, originals;
  for (int orientation = 1; orientation <= 8; ++orientation) {
    const std::string name = "orientation-" + std::to_string(orientation) + ".jpg";
    originals.push_back(testing::imageFixture(name));
    paths.push_back(writeSource(name, originals.back()).string());
  }
  auto imported = store().importFiles("p-1", "real-photo", paths);
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < imported->size(); ++i) {
      const auto& photo = imported->at(i);
      SCOPED_TRACE(photo.name + (pass == 0 ? ", made at import" : ", made on request"));
      EXPECT_EQ(testing::readText(photo.managedPath), originals[i]);
      EXPECT_EQ(store().readAssetData(photo.id).value(),
                "data:image/jpeg;base64," + encodeBase64(originals[i]));
      auto thumbnail = store().readAssetThumbnail(photo.id);
      ASSERT_TRUE(thumbnail.ok()) << thumbnail.error().message;
      auto file = openFile(thumbnailPathFor(photo.managedPath), "rb");
      ASSERT_TRUE(file.ok());
      auto image = decodeThumbnail(file->get());
      ASSERT_TRUE(image.ok()) << image.error().message;
      ASSERT_EQ(image->size.width, 32);
      ASSERT_EQ(image->size.height, 16);
      // Red top left, white bottom right, as the picture was taken.
      testing::expectNear(testing::pixelAt(*image, 6, 3), {255, 0, 0}, 48, "top left");
      testing::expectNear(testing::pixelAt(*image, 26, 13), {255, 255, 255}, 48, "bottom right");
      if (pass == 0) fs::remove(thumbnailPathFor(photo.managedPath));
    }
  }
}

TEST_F(ProductAssetFilesTest, DeleteAssetChecksOwnerAndRemovesFiles) {
  saveProduct("p-2");
  auto source = sources() / "photo.png";
  testing::writePng(source, 30, 30);
  auto photo = importOne(source);
  auto other = importOne(source);

  auto refused = store().deleteAsset("p-2", photo.id);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "asset does not belong to product");
  EXPECT_TRUE(fs::exists(photo.managedPath));

  ASSERT_TRUE(store().deleteAsset("p-1", photo.id).ok());
  EXPECT_FALSE(fs::exists(photo.managedPath));
  EXPECT_FALSE(fs::exists(thumbnailPathFor(photo.managedPath)));
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 1);
  EXPECT_EQ(filesBelow(root() / "p-1").size(), 2u) << "only the other asset and its thumbnail";
  EXPECT_TRUE(fs::exists(other.managedPath));
  EXPECT_EQ(store().deleteAsset("p-1", photo.id).error().message, "product asset not found");
}

TEST_F(ProductAssetFilesTest, DeleteAssetFailuresMoveStagedFilesBack) {
  auto longName = sources() / ("photo." + std::string(160, 'p'));
  testing::writePng(longName, 30, 30);
  auto unstageable = importOne(longName);
  auto source = sources() / "plain.png";
  testing::writePng(source, 30, 30);
  auto plain = importOne(source);
  auto before = filesBelow(root());

  // The file itself moves aside, its thumbnail's staging name is too long.
  auto staged = store().deleteAsset("p-1", unstageable.id);
  ASSERT_FALSE(staged.ok());
  EXPECT_EQ(staged.error().message.rfind("stage asset deletion: rename ", 0), 0u)
      << staged.error().message;
  EXPECT_EQ(filesBelow(root()), before);

  exec(
      "CREATE TRIGGER keep_assets BEFORE DELETE ON product_assets BEGIN SELECT RAISE(ABORT, "
      "'locked'); END");
  auto indexed = store().deleteAsset("p-1", plain.id);
  ASSERT_FALSE(indexed.ok());
  EXPECT_EQ(indexed.error().message, "delete asset index: locked");
  EXPECT_EQ(filesBelow(root()), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 2);
}

TEST_F(ProductAssetFilesTest, ResolveAssetPathsKeepsOrderAndNeedsTheFiles) {
  auto a = importOne(writeSource("a.txt", "a"), "file");
  auto b = importOne(writeSource("b.txt", "b"), "file");
  auto paths = store().resolveAssetPaths({b.id, a.id});
  ASSERT_TRUE(paths.ok());
  EXPECT_EQ(paths.value(), (std::vector<std::string>{b.managedPath, a.managedPath}));

  EXPECT_EQ(store().resolveAssetPaths({}).error().message, "select at least one product asset");
  fs::remove(a.managedPath);
  EXPECT_EQ(store().resolveAssetPaths({b.id, a.id}).error().message,
            "managed asset is unavailable: stat " + a.managedPath + ": no such file or directory");
  fs::create_directory(a.managedPath);
  EXPECT_EQ(store().resolveAssetPaths({a.id}).error().message,
            "managed asset is unavailable: is a directory");
}

TEST_F(ProductAssetFilesTest, ProductAssetFolderIsCreatedForKnownProducts) {
  auto folder = store().productAssetFolder("p-1");
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_EQ(folder.value(), root() / "p-1");
  EXPECT_TRUE(fs::is_directory(folder.value()));
  EXPECT_EQ(fs::status(folder.value()).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_EQ(store().productAssetFolder("nobody").error().message, "product not found");
  EXPECT_FALSE(fs::exists(root() / "nobody"));
}

TEST_F(ProductAssetFilesTest, LegacyFilesMoveIntoTheManagedRootWhenOpening) {
  saveProduct("p-2");
  fs::create_directories(legacyRoot() / "old");
  testing::writePng(legacyRoot() / "old" / "OLD.PNG", 50, 40);
  testing::writeText(legacyRoot() / "old" / "spec.pdf", "%PDF-1.4");
  insertAssetRow("legacy-1", "p-1", (legacyRoot() / "old" / "OLD.PNG").string(), "image/png");
  insertAssetRow("legacy-2", "p-2", (legacyRoot() / "old" / "spec.pdf").string(), "application/pdf",
                 "file");
  insertAssetRow("legacy-3", "p-2", (legacyRoot() / "old" / "gone.jpg").string());
  reopen();

  auto listed = store().list();
  ASSERT_TRUE(listed.ok());
  std::map<std::string, std::string> paths;
  for (const auto& p : listed.value()) {
    for (const auto& a : *p.assets) paths[a.id] = a.managedPath;
  }
  EXPECT_EQ(fs::path(paths["legacy-1"]), root() / "p-1" / "real-photo" / "legacy-1.png");
  EXPECT_EQ(fs::path(paths["legacy-2"]), root() / "p-2" / "file" / "legacy-2.pdf");
  EXPECT_EQ(fs::path(paths["legacy-3"]), legacyRoot() / "old" / "gone.jpg")
      << "a missing file keeps its row";
  EXPECT_TRUE(fs::exists(thumbnailPathFor(paths["legacy-1"])));
  EXPECT_FALSE(fs::exists(thumbnailPathFor(paths["legacy-2"])));
  EXPECT_EQ(testing::readText(paths["legacy-2"]), "%PDF-1.4");
  EXPECT_FALSE(fs::exists(legacyRoot() / "old" / "OLD.PNG"));
  EXPECT_FALSE(fs::exists(legacyRoot() / "old" / "spec.pdf"));
}

TEST_F(ProductAssetFilesTest, FailedLegacyMigrationFailsTheOpening) {
  fs::create_directories(legacyRoot());
  testing::writeText(legacyRoot() / "a.jpg", "x");
  insertAssetRow("legacy-1", "p-1", (legacyRoot() / "a.jpg").string(), "image/jpeg", "bad/kind");
  closeStore();
  auto opened = SqliteProductStore::newProductStore(databasePath(), root());
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().message, "prepare migrated asset directory: invalid managed asset path");
  EXPECT_TRUE(fs::exists(legacyRoot() / "a.jpg"));
}

}  // namespace
}  // namespace tb
