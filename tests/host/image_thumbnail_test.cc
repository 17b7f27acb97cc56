/*
 * Checks how thumbnails are sized, sampled and written as JPEG files, and which pictures are
 * refused. Sizing and sampling are tested as plain calculations. The other tests put small or
 * generated pictures into a temporary folder, write a thumbnail through an opened folder handle
 * and read the result back from disk. Refusals are checked by message and by the absence of an
 * output file, so a failed call must leave nothing behind.
 */
#include "products/image_thumbnail.h"

#include <gtest/gtest.h>

#include "test_folders.h"
#include "test_images.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using tb::testing::TempFolder;

// The thumbnail of `source` in the temporary folder, as `thumbnail` beside it.
Status thumbnailIn(const TempFolder& temp, const std::string& source, const std::string& thumbnail) {
  auto folder = FolderBeneath::open(temp.path(), {});
  // A folder that can't be opened comes back as the same kind of failure as a refused picture, so
  // tests that expect a refusal also compare the message.
  if (!folder.ok()) return folder.error();
  return writeThumbnail(folder.value(), source, thumbnail);
}

TEST(ImageThumbnailTest, SizesFitInsideAndNeverEnlarge) {
  struct Case {
    PixelSize source, thumbnail;
  };
  // The box is 320 × 240 and fractions are cut off: 641 × 480 is limited by its width, and
  // 480·320/641 = 239.6 gives 239. A side never drops below 1, so 10000 × 1 becomes 320 × 1
  // instead of losing its height.
  const Case cases[] = {
      {{100, 50}, {100, 50}},   {{1000, 1000}, {240, 240}}, {{3200, 1000}, {320, 100}},
      {{320, 240}, {320, 240}}, {{6000, 6000}, {240, 240}}, {{10000, 1}, {320, 1}},
      {{1, 10000}, {1, 240}},   {{641, 480}, {320, 239}},   {{1, 1}, {1, 1}},
  };
  for (const auto& c : cases) {
    PixelSize got = thumbnailSize(c.source);
    EXPECT_EQ(got.width, c.thumbnail.width) << c.source.width << "x" << c.source.height;
    EXPECT_EQ(got.height, c.thumbnail.height) << c.source.width << "x" << c.source.height;
  }
}

TEST(ImageThumbnailTest, NearestNeighbourTakesTheIndexedSourcePixels) {
  RgbImage source{{5, 3}, {}};
  // Each pixel carries its own index in its first byte, and 100 more in its second, so a scaled
  // pixel tells which source pixel it came from.
  for (int i = 0; i < 15; ++i) source.pixels += {char(i), char(100 + i), char(200 - i)};
  // The view points into the string's bytes, so the pixels must be complete before it is made and
  // stay unchanged while it is used.
  RgbView view{source.size, reinterpret_cast<const unsigned char*>(source.pixels.data())};
  RgbImage scaled = scaleNearest(view, {2, 2});
  // Columns 0·5/2 = 0 and 1·5/2 = 2, rows 0·3/2 = 0 and 1·3/2 = 1.
  const int expected[] = {0, 2, 5, 7};
  // Row 1 starts at index 5, so its columns 0 and 2 are pixels 5 and 7.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(scaled.pixels[i * 3], char(expected[i]));
    EXPECT_EQ(scaled.pixels[i * 3 + 1], char(100 + expected[i]));
  }
}

TEST(ImageThumbnailTest, PixelLimitIsCheckedOnTheHeader) {
  TempFolder temp;
  struct Case {
    std::string name, bytes;
    bool tooLarge;
  };
  // The limit is on the pixel count: 6000 × 6000 = 36,000,000 passes and one more row is refused.
  // A zero side gets the same message. In the last case an APP1 segment comes first, its length of
  // 6 counting the two length bytes and "Exif"; the second start marker is dropped by substr(2),
  // so the size is found only by skipping that segment.
  const Case cases[] = {
      {"exact.jpg", testing::jpegHeaderOnly(6000, 6000), false},
      {"over.jpg", testing::jpegHeaderOnly(6000, 6001), true},
      {"over.png", testing::pngHeaderOnly(6001, 6000), true},
      {"huge.png", testing::pngHeaderOnly(60000, 60000), true},
      {"huge.jpg", testing::jpegHeaderOnly(65000, 65000), true},
      {"zero.png", testing::pngHeaderOnly(0, 10), true},
      {"huge.gif", std::string("GIF89a\x70\x17\x71\x17\x00\x00\x00", 13), true},  // 6000 x 6001
      {"exif-first.jpg",
       std::string("\xFF\xD8\xFF\xE1\x00\x06"
                   "Exif",
                   10) +
           testing::jpegHeaderOnly(7000, 7000).substr(2),
       true},
  };
  for (const auto& c : cases) {
    testing::writeText(temp.path() / c.name, c.bytes);
    auto size = readImageSize(temp.path() / c.name);
    auto written = thumbnailIn(temp, c.name, c.name + ".thumbnail.jpg");
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(written.ok()) << "header-only files have no pixels";
    if (c.tooLarge) {
      ASSERT_FALSE(size.ok());
      EXPECT_EQ(size.error().message, "image is too large for thumbnail generation");
      EXPECT_EQ(written.error().message, "image is too large for thumbnail generation");
    } else {
      ASSERT_TRUE(size.ok()) << size.error().message;
      EXPECT_EQ(size->width, 6000);
      // The allowed size still fails for want of pixels, but it must fail for another reason than
      // the limit.
      EXPECT_NE(written.error().message, "image is too large for thumbnail generation");
    }
    EXPECT_FALSE(fs::exists(temp.path() / (c.name + ".thumbnail.jpg")));
  }
}

// The bytes of a JPEG stream: the frame header's marker and the first luminance quantiser.
struct JpegFacts {
  bool baseline = false, progressive = false;
  // -1 means that no quantiser table has been seen.
  int firstQuantiser = -1;
};

// Walks the segments from just after the two-byte start marker. A segment's length is big-endian
// and counts its own two bytes but not the marker, so a table segment of length 67 moves the
// position on by 69.
JpegFacts inspectJpeg(const std::string& bytes) {
  JpegFacts facts;
  for (std::size_t i = 2; i + 4 < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) != 0xFF) break;
    unsigned char marker = static_cast<unsigned char>(bytes[i + 1]);
    std::size_t length =
        (static_cast<unsigned char>(bytes[i + 2]) << 8) | static_cast<unsigned char>(bytes[i + 3]);
    if (marker == 0xC0) facts.baseline = true;
    if (marker == 0xC2) facts.progressive = true;
    // The first value follows the length and a byte of precision and table number. The check for a
    // negative value keeps a later table from replacing it.
    if (marker == 0xDB && facts.firstQuantiser < 0)
      facts.firstQuantiser = static_cast<unsigned char>(bytes[i + 5]);
    // Compressed data follows the scan header without a length, so stepping by segments must end
    // here.
    if (marker == 0xDA) break;
    i += 2 + length;
  }
  return facts;
}

TEST(ImageThumbnailTest, WritesBaselineJpegOfQuality78) {
  TempFolder temp;
  struct Case {
    std::string name;
    int width, height;
    PixelSize want;
  };
  // One picture is already small enough, one is limited by its height and one by its width.
  const Case cases[] = {
      {"small.png", 100, 50, {100, 50}},
      {"square.jpg", 1000, 1000, {240, 240}},
      {"wide.png", 3200, 1000, {320, 100}},
  };
  for (const auto& c : cases) {
    fs::path source = temp.path() / c.name;
    if (source.extension() == ".png") {
      testing::writePng(source, c.width, c.height);
    } else {
      testing::writeJpeg(source, c.width, c.height);
    }
    fs::path thumbnail = temp.path() / (c.name + ".thumbnail.jpg");
    auto written = thumbnailIn(temp, c.name, c.name + ".thumbnail.jpg");
    ASSERT_TRUE(written.ok()) << written.error().message;
    auto size = readImageSize(thumbnail);
    ASSERT_TRUE(size.ok());
    EXPECT_EQ(size->width, c.want.width) << c.name;
    EXPECT_EQ(size->height, c.want.height) << c.name;
    JpegFacts facts = inspectJpeg(testing::readText(thumbnail));
    EXPECT_TRUE(facts.baseline);
    EXPECT_FALSE(facts.progressive);
    // Quality 78 scales the standard table by 44 %: 16 becomes (16·44 + 50) / 100 = 7.
    EXPECT_EQ(facts.firstQuantiser, 7);
  }
}

TEST(ImageThumbnailTest, GifFirstFrameAndUnsupportedFormats) {
  TempFolder temp;
  testing::writeText(temp.path() / "a.gif", testing::tinyGif());
  ASSERT_TRUE(thumbnailIn(temp, "a.gif", "a.gif.thumbnail.jpg").ok());
  auto size = readImageSize(temp.path() / "a.gif.thumbnail.jpg");
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size->width, 2);
  EXPECT_EQ(size->height, 1);

  testing::writeText(temp.path() / "a.webp", testing::tinyWebp());
  testing::writeText(temp.path() / "a.bmp",
                     std::string("BM\x3A\x00\x00\x00", 6) + std::string(60, '\0'));
  // Both formats use the same output name, so a file left by the first would show up in the second
  // check too.
  for (const char* name : {"a.webp", "a.bmp"}) {
    auto written = thumbnailIn(temp, name, "x.jpg");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message.rfind("image: ", 0), 0u) << written.error().message;
    EXPECT_FALSE(fs::exists(temp.path() / "x.jpg"));
  }
  // The caller passes only a file name, yet the message must give the full path.
  EXPECT_EQ(thumbnailIn(temp, "none.jpg", "x.jpg").error().message,
            "open " + (temp.path() / "none.jpg").string() + ": no such file or directory");
}

// The folder is opened, then renamed and a link to another folder put in its place (which
// holds a file of the same name): the picture is read from, and its thumbnail written into,
// the folder as opened.
TEST(ImageThumbnailTest, ReadsAndWritesThroughTheOpenedFolder) {
  TempFolder temp;
  const fs::path assets = temp.path() / "real-photo", outside = temp.path() / "outside";
  fs::create_directories(assets);
  fs::create_directories(outside);
  testing::writePng(assets / "a.png", 30, 20);
  // The decoy also fits the box and would keep its width of 300, so a width of 30 proves which
  // picture was read.
  testing::writePng(outside / "a.png", 300, 200);
  auto folder = FolderBeneath::open(temp.path(), "real-photo");
  ASSERT_TRUE(folder.ok()) << folder.error().message;
  // The rename must come after the folder is opened and before the link is made, since the link
  // takes over the old name.
  fs::rename(assets, temp.path() / "moved");
  fs::create_symlink(outside, assets);

  ASSERT_TRUE(writeThumbnail(folder.value(), "a.png", "a.png.thumbnail.jpg").ok());
  auto size = readImageSize(temp.path() / "moved" / "a.png.thumbnail.jpg");
  ASSERT_TRUE(size.ok()) << size.error().message;
  EXPECT_EQ(size->width, 30);
  EXPECT_FALSE(fs::exists(outside / "a.png.thumbnail.jpg"));
}

// Complements the header-only case of the same size: here the pixels exist, so all 36,000,000 must
// be decoded and scaled, not just accepted by the size check.
TEST(ImageThumbnailTest, ExactlyTheLimitStillGetsAThumbnail) {
  TempFolder temp;
  fs::path source = temp.path() / "big.jpg";
  testing::writeJpeg(source, 6000, 6000, 50);
  ASSERT_TRUE(thumbnailIn(temp, "big.jpg", "big.jpg.thumbnail.jpg").ok());
  auto size = readImageSize(temp.path() / "big.jpg.thumbnail.jpg");
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size->width, 240);
  EXPECT_EQ(size->height, 240);
}

}  // namespace
}  // namespace tb
