// Libraries made before thumbnails were turned upright: their thumbnails of turned phone photos
// show the photo as stored, on its side. Opening the store once sees to them; originals and
// the thumbnails of upright photos stay as they are.
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "product_store_fixture.h"
#include "products/image_decode.h"
#include "products/jpeg_encode.h"
#include "support/base64.h"
#include "test_images.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// The fixture's bytes with every APP1 segment left out: what an earlier version decoded.
std::string withoutExif(const std::string& jpeg) {
  std::string out = jpeg.substr(0, 2);
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at + 1]) != 0xDA) {
    const std::size_t length = static_cast<unsigned char>(jpeg[at + 2]) << 8 |
                               static_cast<unsigned char>(jpeg[at + 3]);
    if (static_cast<unsigned char>(jpeg[at + 1]) != 0xE1) out += jpeg.substr(at, length + 2);
    at += length + 2;
  }
  return out + jpeg.substr(at);
}

// The thumbnail an earlier version wrote of the fixture `name`: the picture as stored.
std::string sidewaysThumbnail(const std::string& name) {
  auto image = decodeThumbnail(testing::fileOf(withoutExif(testing::imageFixture(name))).get());
  EXPECT_TRUE(image.ok()) << image.error().message;
  return image.ok() ? encodeJpeg(image.value(), 78).value() : std::string();
}

RgbImage decodedThumbnail(const std::string& dataUrl) {
  const std::string prefix = "data:image/jpeg;base64,";
  EXPECT_EQ(dataUrl.rfind(prefix, 0), 0u);
  auto bytes = decodeBase64Padded(std::string_view(dataUrl).substr(prefix.size()));
  EXPECT_TRUE(bytes.ok());
  auto image = decodeThumbnail(testing::fileOf(bytes.ok() ? bytes.value() : "").get());
  EXPECT_TRUE(image.ok()) << image.error().message;
  return image.ok() ? image.value() : RgbImage{};
}

// The fixtures' picture is 32 × 16 with red top left and white bottom right.
void expectUpright(const RgbImage& image, const std::string& where) {
  ASSERT_EQ(image.size.width, 32) << where;
  ASSERT_EQ(image.size.height, 16) << where;
  testing::expectNear(testing::pixelAt(image, 6, 3), {255, 0, 0}, 48, where + " top left");
  testing::expectNear(testing::pixelAt(image, 26, 13), {255, 255, 255}, 48, where + " bottom right");
}

class OldThumbnailsTest : public testing::ProductStoreFixture {
 protected:
  void SetUp() override { saveProduct("p-1"); }

  // The fixtures imported, by fixture name.
  std::map<std::string, ProductAsset> importFixtures(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const auto& name : names)
      paths.push_back(writeSource(name, testing::imageFixture(name)).string());
    auto imported = store().importFiles("p-1", "real-photo", paths);
    EXPECT_TRUE(imported.ok()) << imported.error().message;
    std::map<std::string, ProductAsset> out;
    for (std::size_t i = 0; imported.ok() && i < imported->size(); ++i) out[names[i]] = imported->at(i);
    return out;
  }

  // The library as an earlier version left it: the thumbnail of `name` as stored, and the
  // database without the mark of the pass.
  void makeSideways(const ProductAsset& asset, const std::string& name) {
    testing::writeText(thumbnailPathFor(asset.managedPath), sidewaysThumbnail(name));
  }
  void forgetPass() { exec("DELETE FROM product_metadata WHERE key = 'thumbnail_orientation_version'"); }
  std::int64_t passMarks() {
    return count(
        "SELECT COUNT(*) FROM product_metadata WHERE key = 'thumbnail_orientation_version' AND "
        "value = '1'");
  }

  std::string thumbnailBytes(const ProductAsset& asset) {
    return testing::readText(thumbnailPathFor(asset.managedPath));
  }
  RgbImage readThumbnail(const ProductAsset& asset) {
    auto read = store().readAssetThumbnail(asset.id);
    EXPECT_TRUE(read.ok()) << read.error().message;
    return decodedThumbnail(read.ok() ? read.value() : "");
  }
};

TEST_F(OldThumbnailsTest, SidewaysThumbnailsAreWrittenUprightOnceAndNothingElseChanges) {
  struct Turned {
    std::string name;
    PixelSize stored;
    testing::Rgb storedTopLeft;
  };
  // As stored: 6 on its side with the top right corner (green) at the top left, 3 upside down.
  const Turned turnedPhotos[] = {{"orientation-6.jpg", {16, 32}, {0, 255, 0}},
                                 {"orientation-3.jpg", {32, 16}, {255, 255, 255}}};
  const std::vector<std::string> turned = {turnedPhotos[0].name, turnedPhotos[1].name};
  const std::vector<std::string> upright = {"orientation-1.jpg", "rgb.png"};
  auto assets = importFixtures({turned[0], turned[1], upright[0], upright[1]});
  ASSERT_EQ(assets.size(), 4u);
  EXPECT_EQ(passMarks(), 1) << "a new library has nothing to see to";
  for (const auto& photo : turnedPhotos) {
    makeSideways(assets[photo.name], photo.name);
    auto stored = decodeThumbnail(testing::fileOf(thumbnailBytes(assets[photo.name])).get());
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size.width, photo.stored.width) << photo.name;
    EXPECT_EQ(stored->size.height, photo.stored.height) << photo.name;
    testing::expectNear(testing::pixelAt(*stored, 3, 3), photo.storedTopLeft, 48, photo.name);
  }
  std::map<std::string, std::string> untouched, originals;
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const auto& name : upright) {
    untouched[name] = thumbnailBytes(assets[name]);
    fs::last_write_time(thumbnailPathFor(assets[name].managedPath), longAgo);
  }
  for (auto& [name, asset] : assets) originals[name] = testing::readText(asset.managedPath);
  // An index row pointing outside the managed folder names nothing the store may remove.
  const fs::path strayPhoto = outside() / "turned.jpg";
  testing::writeText(strayPhoto, testing::imageFixture(turned[0]));
  testing::writeText(thumbnailPathFor(strayPhoto), sidewaysThumbnail(turned[0]));
  insertAssetRow("stray", "p-1", strayPhoto.string());
  forgetPass();

  reopen();
  EXPECT_EQ(passMarks(), 1);
  for (const auto& name : turned) expectUpright(readThumbnail(assets[name]), name);
  for (const auto& name : upright) {
    SCOPED_TRACE(name);
    EXPECT_EQ(thumbnailBytes(assets[name]), untouched[name]);
    EXPECT_EQ(fs::last_write_time(thumbnailPathFor(assets[name].managedPath)), longAgo);
    auto read = store().readAssetThumbnail(assets[name].id);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value(), "data:image/jpeg;base64," + encodeBase64(untouched[name]));
  }
  for (auto& [name, asset] : assets)
    EXPECT_EQ(testing::readText(asset.managedPath), originals[name]) << name;
  EXPECT_TRUE(fs::exists(thumbnailPathFor(strayPhoto)));

  // Marked: a later opening reads no photo again, so a sideways thumbnail now stays.
  makeSideways(assets[turned[0]], turned[0]);
  const std::string sideways = thumbnailBytes(assets[turned[0]]);
  reopen();
  EXPECT_EQ(thumbnailBytes(assets[turned[0]]), sideways);
  EXPECT_EQ(passMarks(), 1);
}

TEST_F(OldThumbnailsTest, APassThatCannotReadAPhotoOpensTheStoreAndRunsAgainNextTime) {
  auto assets = importFixtures({"orientation-6.jpg", "orientation-8.jpg"});
  ASSERT_EQ(assets.size(), 2u);
  const ProductAsset& readable = assets["orientation-6.jpg"];
  const ProductAsset& unreadable = assets["orientation-8.jpg"];
  makeSideways(readable, "orientation-6.jpg");
  makeSideways(unreadable, "orientation-8.jpg");
  const std::string leftSideways = thumbnailBytes(unreadable);
  // A folder where the photo should be: it exists but cannot be read as a file.
  fs::remove(unreadable.managedPath);
  fs::create_directory(unreadable.managedPath);
  forgetPass();

  reopen();  // fails the test when the opening fails
  EXPECT_EQ(passMarks(), 0);
  expectUpright(readThumbnail(readable), "the readable photo");
  EXPECT_EQ(thumbnailBytes(unreadable), leftSideways);

  fs::remove(unreadable.managedPath);
  testing::writeText(unreadable.managedPath, testing::imageFixture("orientation-8.jpg"));
  reopen();
  EXPECT_EQ(passMarks(), 1);
  expectUpright(readThumbnail(unreadable), "the photo readable again");
}

}  // namespace
}  // namespace tb
