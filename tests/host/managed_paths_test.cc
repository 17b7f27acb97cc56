/*
 * Checks that product files stay inside the managed folders, first at the level of names and paths
 * and then through the whole store. The path tests cover single names, containment after links are
 * followed, and the legacy folder beside the usual one. The store tests put hostile paths, links
 * and ids into the index, the disk or the call, and expect a refusal with a fixed message. They
 * then compare file contents, folder listings or snapshots, because an error message alone would
 * not prove that nothing was touched.
 */
#include "storage/managed_paths.h"

#include <gtest/gtest.h>

#include <thread>

#include "hostile_ids.h"
#include "product_store_calls.h"
#include "product_store_fixture.h"
#include "support/errors.h"
#include "test_folders.h"
#include "test_images.h"
#include "test_opener.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::ProductStoreFixture;

// Only a whole name of "." or ".." is refused for its dots, so "a..b" and ".hidden" pass. Both
// kinds of slash are refused on any system, as are control characters and names of 256 bytes.
// "\xc3\x28" is not valid UTF-8: c3 opens a two-byte character, but 28 cannot continue one. The s
// suffix keeps the NUL in the string, which a plain literal would lose on conversion.
TEST(ManagedPathsTest, PathSegments) {
  struct Case {
    std::string segment;
    bool valid;
  };
  using namespace std::string_literals;
  const Case cases[] = {{"p-1", true},   {"产品 1", true}, {"a..b", true},   {".hidden", true},
                        {"", false},     {".", false},     {"..", false},    {"a/b", false},
                        {"a\\b", false}, {"/", false},     {"..\\x", false}, {"../x", false},
                        // The system cuts a path at NUL: "..\0" would name the parent.
                        {"..\0"s, false}, {".\0"s, false}, {"p-1\0"s, false}, {"a\nb", false},
                        {"\xc3\x28", false}, {std::string(256, 'x'), false}};
  for (const auto& c : cases) {
    // PrintToString shows NUL and other unprintable bytes in escaped form, so that a failing row
    // can be told from its neighbours.
    EXPECT_EQ(isValidPathSegment(c.segment), c.valid) << ::testing::PrintToString(c.segment);
  }
}

// Containment is judged by where a path leads, not by how it is spelled. link-in/x.jpg lies
// outside A by name but leads to A/child/x.jpg, so it counts as within; A/link-out/x.jpg is the
// reverse. A file that does not exist yet is accepted, which lets a target be checked before it is
// written. A dangling link is refused, since writing through it would create its target outside.
TEST(ManagedPathsTest, PathWithinRoot) {
  testing::TempFolder temp;
  fs::path root = temp.path() / "A";
  fs::create_directories(root / "child");
  fs::create_directories(temp.path() / "AB");
  fs::create_directories(temp.path() / "elsewhere");
  fs::create_symlink(temp.path() / "elsewhere", root / "link-out");
  fs::create_symlink(root / "child", temp.path() / "link-in");
  fs::create_symlink(temp.path() / "missing-target", root / "dangling");
  struct Case {
    fs::path path;
    bool within;
  };
  const Case cases[] = {
      {root, true},
      {root / "child", true},
      {root / "child" / "not-yet.jpg", true},
      {root / "child" / ".." / "child" / "x", true},
      {temp.path() / "link-in" / "x.jpg", true},  // a link from outside into the root
      {temp.path() / "AB" / "x.jpg", false},      // sibling sharing the root's name as prefix
      {root / ".." / "AB", false},
      {root / "..", false},
      {"/etc/passwd", false},
      {root / "link-out" / "x.jpg", false},
      {root / "dangling", false},
      {root / "dangling" / "x.jpg", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isPathWithinRoot(root, c.path), c.within) << c.path;
}

// None of these folders is created here, so the legacy root follows from the name of the root
// alone. With the usual name, the sibling product-assets is managed as well; with any other name
// legacy() is empty and that sibling is an ordinary outside folder. product-assets-2 shows that
// whole names are compared, not prefixes.
TEST(ManagedPathsTest, LegacyRootOnlyBesideTheUsualName) {
  ManagedRoots usual("/data/tenant/产品素材库");
  EXPECT_EQ(usual.legacy(), fs::path("/data/tenant/product-assets"));
  EXPECT_TRUE(usual.contains("/data/tenant/product-assets/a.jpg"));
  EXPECT_FALSE(usual.contains("/data/tenant/product-assets-2/a.jpg"));
  ManagedRoots other("/data/tenant/assets");
  EXPECT_TRUE(other.legacy().empty());
  EXPECT_FALSE(other.contains("/data/tenant/product-assets/a.jpg"));
}

// The answer is the root that holds the path and the rest below it, with dot-dot already resolved:
// p-1/../p-2/a.pdf gives p-2/a.pdf although p-2 does not exist. The root itself gives an empty
// rest. A path that leaves through dot-dot or a link gives no answer.
TEST(ManagedPathsTest, LocateSplitsAManagedPathAtItsRoot) {
  testing::TempFolder temp;
  const fs::path root = temp.path() / "产品素材库", legacy = temp.path() / "product-assets";
  fs::create_directories(root / "p-1" / "file");
  fs::create_directories(legacy);
  fs::create_directories(temp.path() / "elsewhere");
  fs::create_symlink(temp.path() / "elsewhere", root / "p-1" / "link-out");
  ManagedRoots roots(root);
  struct Case {
    fs::path path;
    std::optional<LocatedPath> want;
  };
  const Case cases[] = {
      {root / "p-1" / "file" / "a.pdf", LocatedPath{root, "p-1/file/a.pdf"}},
      {root / "p-1" / ".." / "p-2" / "a.pdf", LocatedPath{root, "p-2/a.pdf"}},
      {legacy / "a.jpg", LocatedPath{legacy, "a.jpg"}},
      {root, LocatedPath{root, ""}},
      {root / ".." / "elsewhere" / "a.pdf", std::nullopt},
      {root / "p-1" / "link-out" / "a.pdf", std::nullopt},
      {temp.path() / "product-assets-2" / "a.jpg", std::nullopt},
  };
  for (const auto& c : cases) {
    auto located = roots.locate(c.path);
    ASSERT_EQ(located.has_value(), c.want.has_value()) << c.path;
    // Both sides agree that there is no location, and reading through an empty optional would be
    // undefined.
    if (!located) continue;
    EXPECT_EQ(located->root, c.want->root) << c.path;
    EXPECT_EQ(located->relative, c.want->relative) << c.path;
  }
}

class HostileIndexTest : public ProductStoreFixture {};

// Index rows that point outside the managed folders, each tried with every operation that
// starts from an asset: none may read, open, copy, thumbnail or delete the outside file.
TEST_F(HostileIndexTest, NoOperationTouchesAFileOutsideTheManagedRoots) {
  saveProduct("p-1");
  fs::path victim = outside() / "victim.jpg";
  testing::writeJpeg(victim, 40, 30);
  const std::string victimBytes = testing::readText(victim);
  // Begins with the full name of the managed folder, so a check by string prefix would let it
  // through.
  fs::path lookalike = dataDir() / "产品素材库-copy";
  fs::create_directories(lookalike);
  testing::writeJpeg(lookalike / "victim.jpg", 40, 30);
  fs::create_directories(root() / "p-1");
  // This link has the name of the asset kind imported at the end of the test, so it has to be
  // removed before that import.
  fs::create_symlink(outside(), root() / "p-1" / "real-photo");
  fs::create_symlink(victim, root() / "p-1" / "linked.jpg");

  // The label is also used as the asset id of the row. The paths reach the outside in different
  // ways: by dot-dot from either root, directly, through a sibling, or through a link to a folder
  // or to the file itself.
  const std::pair<std::string, fs::path> rows[] = {
      {"dot-dot", root() / ".." / ".." / "outside" / "victim.jpg"},
      {"absolute", victim},
      {"look-alike sibling", lookalike / "victim.jpg"},
      {"link to a folder", root() / "p-1" / "real-photo" / "victim.jpg"},
      {"link to the file", root() / "p-1" / "linked.jpg"},
      {"legacy dot-dot", legacyRoot() / ".." / ".." / "outside" / "victim.jpg"},
  };
  // Notes what it is asked to open. It is shared by all rows, so a call that slipped through for
  // any of them would still show up in the check at the end.
  testing::RecordingOpener recorder(temp().path() / "opener");
  const std::string outsideMessage = "asset path is outside managed directory";
  for (const auto& [label, path] : rows) {
    SCOPED_TRACE(label);
    // Written straight into the index, because an import would choose a managed path by itself.
    insertAssetRow(label, "p-1", path.string());
    EXPECT_EQ(store().readAssetData(label).error().message, outsideMessage);
    EXPECT_EQ(store().readAssetThumbnail(label).error().message, outsideMessage);
    EXPECT_EQ(store().openAsset(label, recorder.opener()).error().message, outsideMessage);
    EXPECT_EQ(store().resolveAssetPaths({label}).error().message, outsideMessage);
    EXPECT_EQ(store().deleteAsset("p-1", label).error().message, outsideMessage);
    // One bad row is enough to refuse the removal of the whole product, which must therefore still
    // be there for the next row and for the count after the loop.
    EXPECT_EQ(store().remove("p-1").error().message, outsideMessage);
    // Without this, the next removal could be refused because of the previous row, and would prove
    // nothing about its own.
    exec("DELETE FROM product_assets");
  }
  EXPECT_EQ(testing::readText(victim), victimBytes);
  EXPECT_EQ(filesBelow(outside()), std::vector<std::string>{"victim.jpg"})
      << "no thumbnail, no staged file";
  EXPECT_EQ(filesBelow(lookalike), std::vector<std::string>{"victim.jpg"});
  EXPECT_EQ(count("SELECT COUNT(*) FROM products WHERE id = 'p-1'"), 1);

  // The opener works, and the only path it ever got is the managed one.
  fs::remove(root() / "p-1" / "real-photo");
  auto source = writeSource("fine.txt", "fine");
  auto fine = store().importFiles("p-1", "real-photo", {source.string()});
  ASSERT_TRUE(fine.ok()) << fine.error().message;
  ASSERT_TRUE(store().openAsset(fine->front().id, recorder.opener()).ok());
  // Compares the full list of calls, so a call left over from a refused row would fail here too.
  EXPECT_EQ(recorder.waitForCalls(1),
            (std::vector<std::vector<std::string>>{{fine->front().managedPath}}));
}

// The thumbnail beside a managed file is written and read as well: a link put in its place
// must not lead outside, whether its target exists or not.
TEST_F(HostileIndexTest, ThumbnailLinksAreRefused) {
  saveProduct("p-1");
  auto source = sources() / "a.png";
  testing::writePng(source, 20, 20);
  // Importing the same source twice gives two assets with a thumbnail each: one for a link to an
  // existing file, one for a link to a missing one.
  auto imported = store().importFiles("p-1", "real-photo", {source.string(), source.string()});
  ASSERT_TRUE(imported.ok());
  fs::path secret = outside() / "secret.jpg";
  testing::writeJpeg(secret, 8, 8);
  const std::string secretBytes = testing::readText(secret);

  const auto& linked = imported->at(0);
  // The import has already written a thumbnail here, and a link cannot be created under a name
  // that is taken.
  fs::remove(thumbnailPathFor(linked.managedPath));
  fs::create_symlink(secret, thumbnailPathFor(linked.managedPath));
  EXPECT_EQ(store().readAssetThumbnail(linked.id).error().message,
            "asset path is outside managed directory");

  const auto& dangling = imported->at(1);
  fs::remove(thumbnailPathFor(dangling.managedPath));
  // A write that followed this link would create created.jpg; the listing at the end of the test
  // proves that it did not.
  fs::create_symlink(outside() / "created.jpg", thumbnailPathFor(dangling.managedPath));
  EXPECT_EQ(store().readAssetThumbnail(dangling.id).error().message,
            "asset path is outside managed directory");

  // Deleting moves the links themselves aside, never their targets.
  ASSERT_TRUE(store().remove("p-1").ok());
  EXPECT_EQ(testing::readText(secret), secretBytes);
  EXPECT_EQ(filesBelow(outside()), std::vector<std::string>{"secret.jpg"});
}

// Every product operation that takes an id, with every hostile id: each is refused by name,
// and nothing in the tenant folder or beside it changes.
TEST_F(HostileIndexTest, HostileIdsAreRefusedAndTouchNothing) {
  saveProduct("p-1");
  // Only reserves a path among the sources; the real picture is written over it next.
  auto source = writeSource("a.png", "");
  testing::writePng(source, 8, 8);
  auto imported = store().importFiles("p-1", "real-photo", {source.string()});
  ASSERT_TRUE(imported.ok()) << imported.error().message;
  const std::string assetId = imported->front().id;
  testing::writeText(root() / "p-1" / "notes.txt", "the user's notes");
  testing::writeText(outside() / "keep.txt", "keep");
  testing::RecordingOpener recorder(temp().path() / "opener");
  // Taken after the import, the extra files and the recorder are in place, so any later difference
  // comes from the calls under test. It covers the whole temporary folder, not just the managed
  // one.
  const auto before = testing::folderSnapshot(temp().path());

  for (const auto& [label, id] : testing::hostileIds("p-1", dataDir().string())) {
    SCOPED_TRACE(label);
    for (const auto& text : testing::answersToId(store(), id, assetId, source.string(), recorder.opener())) {
      // The same hostile text is tried as a product id and as an asset id, so either message is
      // right, but an answer such as "not found" would mean that the id had got past the check.
      EXPECT_TRUE(text.starts_with("invalid product id: ") ||
                  text.starts_with("invalid product asset id: "))
          << text;
    }
  }
  // The kind comes from the caller as well and is refused when it is not a known one, so it cannot
  // carry dot-dot into a path.
  for (const std::string kind : {"../file", "file/..", "real-photo\\..\\.."}) {
    EXPECT_EQ(store().importFiles("p-1", kind, {source.string()}).error().message,
              "unsupported product asset kind " + quote(kind));
  }
  // A well-formed id that is merely unknown gets a different answer from a malformed one.
  EXPECT_EQ(store().readAssetData("unknown-asset").error().message, "product asset not found");
  EXPECT_EQ(testing::folderSnapshot(temp().path()), before);
  EXPECT_TRUE(recorder.waitForCalls(0).empty());
}

// Rows written before ids were checked may name a product whose id is no folder name: its
// files are never looked for outside, and deleting it is refused rather than guessed at.
TEST_F(HostileIndexTest, AStoredProductWithAPathLikeIdTouchesNoFolder) {
  fs::create_directories(outside() / "keep");
  testing::writeText(outside() / "keep" / "file.txt", "keep");
  // Inserted with SQL, since the row has to hold an id that the store's own calls refuse.
  exec("INSERT INTO products (id, payload, created_at, updated_at) VALUES "
       "('../outside', '{\"id\":\"../outside\",\"name\":\"old\"}', 'a', 'a')");
  const auto before = testing::folderSnapshot(temp().path());
  EXPECT_EQ(store().productAssetFolder("../outside").error().message,
            "invalid product id: contains a slash or backslash");
  // The row does exist, so this refusal comes from the form of the id and not from a failed
  // search.
  EXPECT_EQ(store().remove("../outside").error().message,
            "invalid product id: contains a slash or backslash");
  EXPECT_EQ(testing::folderSnapshot(temp().path()), before);
}

}  // namespace
}  // namespace tb
