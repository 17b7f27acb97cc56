/*
 * Checks what the desk's product store does to files on disk as assets are imported, deleted,
 * resolved and migrated from the older folder. Tests create source files, act through the store,
 * then compare the managed folder and the asset rows, since the two must change together. The
 * failure tests make a step in the middle go wrong and expect both sides to be as they were
 * before. The fixture opens the store on first use, and SetUp's saved product is that first use.
 */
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

// Starts each test with product p-1 in place, so imports have an owner. Tests that need a second
// owner save p-2 themselves.
class ProductAssetFilesTest : public ProductStoreFixture {
 protected:
  void SetUp() override { saveProduct("p-1"); }

  // On failure this records the error and returns an empty asset, so the calling test runs on and
  // its later path checks fail as well.
  ProductAsset importOne(const fs::path& source, const std::string& kind = "real-photo") {
    auto imported = store().importFiles("p-1", kind, {source.string()});
    EXPECT_TRUE(imported.ok()) << imported.error().message;
    return imported.ok() && !imported->empty() ? imported->front() : ProductAsset{};
  }

  // Looks at rows and files both, since a rollback of only one would leave orphans. Empty folders
  // pass, because filesBelow lists files only.
  void expectNothingImported() {
    EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 0);
    EXPECT_EQ(filesBelow(root()), std::vector<std::string>{});
  }
};

// Where the desk keeps imported files: managed root / product / kind / asset id and the
// lower-cased extension, with a thumbnail beside each image a decoder reads. (What every
// store keeps of an import is in tests/team/product_store_contract_test.cc.)
TEST_F(ProductAssetFilesTest, ImportLaysOutManagedFilesWithThumbnailsBesideImages) {
  std::vector<std::string> paths;
  for (const auto& path : testing::writeImportSamples(sources())) paths.push_back(path.string());
  auto imported = store().importFiles("p-1", "real-photo", paths);
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  ASSERT_EQ(imported->size(), 5u);
  // Matched by position with the samples, in the order writeImportSamples returns them. The last
  // one has no extension, so its managed name is the bare asset id.
  struct Want {
    std::string extension;
    bool thumbnail;
  };
  const Want want[] = {{".jpg", true}, {".png", true}, {".gif", true}, {".webp", false}, {"", false}};
  for (std::size_t i = 0; i < 5; ++i) {
    const auto& asset = imported->at(i);
    EXPECT_EQ(fs::path(asset.managedPath),
              root() / "p-1" / "real-photo" / (asset.id + want[i].extension));
    EXPECT_EQ(asset.size, static_cast<std::int64_t>(fs::file_size(asset.managedPath)));
    EXPECT_EQ(fs::exists(thumbnailPathFor(asset.managedPath)), want[i].thumbnail) << asset.name;
  }
  EXPECT_EQ(testing::readText(imported->at(4).managedPath), "plain words\n");
  EXPECT_EQ(fs::status(root() / "p-1" / "real-photo").permissions() & fs::perms::all,
            fs::perms(0755));
}

// The managed name (UUID plus a 241-character extension) exceeds the name limit, after the
// first file was copied, thumbnailed and indexed inside the transaction. (The failures every
// store shares are in tests/team/product_store_contract_test.cc.)
TEST_F(ProductAssetFilesTest, ImportOfANameTooLongForTheManagedFolderLeavesNothing) {
  auto first = sources() / "first.jpg";
  testing::writeJpeg(first, 64, 48);
  auto third = sources() / "third.png";
  testing::writePng(third, 20, 20);
  // The source name is 242 bytes and fits the usual limit of 255, so the file can be written here.
  // Its managed name is 36 bytes of UUID plus 241 of extension, 277 in all, and opening the copy
  // fails.
  auto longExtension = writeSource("x." + std::string(240, 'e'), "data");
  auto imported =
      store().importFiles("p-1", "real-photo", {first.string(), longExtension.string(), third.string()});
  ASSERT_FALSE(imported.ok());
  EXPECT_EQ(imported.error().message.rfind("copy product asset: open ", 0), 0u) << imported.error().message;
  expectNothingImported();
}

// The same source is imported twice to show that each import owns its own file: deleting one must
// leave the other and its thumbnail. p-2 is saved first so that the refused deletion is about
// ownership and not about an unknown product.
TEST_F(ProductAssetFilesTest, DeleteAssetRemovesTheManagedFileAndItsThumbnail) {
  saveProduct("p-2");
  auto source = sources() / "photo.png";
  testing::writePng(source, 30, 30);
  auto photo = importOne(source);
  auto other = importOne(source);

  ASSERT_FALSE(store().deleteAsset("p-2", photo.id).ok());
  EXPECT_TRUE(fs::exists(photo.managedPath));

  ASSERT_TRUE(store().deleteAsset("p-1", photo.id).ok());
  EXPECT_FALSE(fs::exists(photo.managedPath));
  EXPECT_FALSE(fs::exists(thumbnailPathFor(photo.managedPath)));
  EXPECT_EQ(filesBelow(root() / "p-1").size(), 2u) << "only the other asset and its thumbnail";
  EXPECT_TRUE(fs::exists(other.managedPath));
}

// Deletion first moves the files aside and then removes the row, so it can fail at either step.
// Both failures must put the files back under their old names, which the listing taken after the
// two imports proves.
TEST_F(ProductAssetFilesTest, DeleteAssetFailuresMoveStagedFilesBack) {
  // With 161 characters of extension the managed name is 36 + 161 = 197 bytes, short enough to
  // import. What the thumbnail and staging names add must fit in the remaining 58.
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

  // The trigger refuses the row's deletion at a point where the files have already been moved
  // aside. Its text is what the store reports as the cause.
  exec(
      "CREATE TRIGGER keep_assets BEFORE DELETE ON product_assets BEGIN SELECT RAISE(ABORT, "
      "'locked'); END");
  auto indexed = store().deleteAsset("p-1", plain.id);
  ASSERT_FALSE(indexed.ok());
  EXPECT_EQ(indexed.error().message, "delete asset index: locked");
  EXPECT_EQ(filesBelow(root()), before);
  EXPECT_EQ(count("SELECT COUNT(*) FROM product_assets"), 2);
}

// The answer follows the order of the request, b before a, and not the order of import. One
// unusable file fails the whole call, even though b is still there.
TEST_F(ProductAssetFilesTest, ResolveAssetPathsGivesTheManagedFilesAndNeedsThem) {
  auto a = importOne(writeSource("a.txt", "a"), "file");
  auto b = importOne(writeSource("b.txt", "b"), "file");
  auto paths = store().resolveAssetPaths({b.id, a.id});
  ASSERT_TRUE(paths.ok());
  EXPECT_EQ(paths.value(), (std::vector<std::string>{b.managedPath, a.managedPath}));

  fs::remove(a.managedPath);
  EXPECT_EQ(store().resolveAssetPaths({b.id, a.id}).error().message,
            "managed asset is unavailable: stat " + a.managedPath + ": no such file or directory");
  // A folder under the managed name passes a check for existence, so the store must also check the
  // kind of entry.
  fs::create_directory(a.managedPath);
  EXPECT_EQ(store().resolveAssetPaths({a.id}).error().message,
            "managed asset is unavailable: is a directory");
}

// The folder is asked for before anything was imported, so the call itself has to provide it. For
// an unknown product it must fail without leaving a folder behind.
TEST_F(ProductAssetFilesTest, ProductAssetFolderIsTheProductsManagedFolder) {
  auto folder = store().productAssetFolder("p-1");
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  EXPECT_EQ(folder.value(), root() / "p-1");
  EXPECT_TRUE(fs::is_directory(folder.value()));
  EXPECT_EQ(fs::status(folder.value()).permissions() & fs::perms::all, fs::perms(0755));
  EXPECT_FALSE(store().productAssetFolder("nobody").ok());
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

// The kind becomes a folder name, so one with a slash is refused before the file is moved. The
// store is opened directly here, since reopen() asserts success.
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
