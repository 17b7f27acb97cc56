// Photos stand the right way up: a JPEG's EXIF orientation is applied to its thumbnail, with
// fixtures written by another program (tests/host/images/make_orientation_fixtures.py) and
// EXIF blocks built here for the values a camera should never write.
#include <gtest/gtest.h>

#include "products/image_decode.h"
#include "products/jpeg_encode.h"
#include "test_images.h"

namespace tb {
namespace {

using testing::expectNear;
using testing::fileOf;
using testing::pixelAt;
using testing::Rgb;

const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};

Result<RgbImage> decode(const std::string& bytes) { return decodeThumbnail(fileOf(bytes).get()); }

// The fixtures show one 32 × 16 picture: red top left, green top right, blue bottom left,
// white bottom right.
void expectUprightQuadrants(const RgbImage& image, const std::string& where) {
  ASSERT_EQ(image.size.width, 32) << where;
  ASSERT_EQ(image.size.height, 16) << where;
  expectNear(pixelAt(image, 8, 4), red, 40, where + " top left");
  expectNear(pixelAt(image, 24, 4), green, 40, where + " top right");
  expectNear(pixelAt(image, 8, 12), blue, 40, where + " bottom left");
  expectNear(pixelAt(image, 24, 12), white, 40, where + " bottom right");
}

TEST(ImageOrientationTest, EveryExifOrientationGivesAnUprightThumbnail) {
  struct Case {
    int orientation;
    PixelSize stored;
  };
  const Case cases[] = {{1, {32, 16}}, {2, {32, 16}}, {3, {32, 16}}, {4, {32, 16}},
                        {5, {16, 32}}, {6, {16, 32}}, {7, {16, 32}}, {8, {16, 32}}};
  for (const auto& c : cases) {
    const std::string name = "orientation-" + std::to_string(c.orientation) + ".jpg";
    const std::string bytes = testing::imageFixture(name);
    // The header states the stored size: 5 to 8 really are stored on their side.
    auto stated = statedImageSize(fileOf(bytes).get());
    ASSERT_TRUE(stated.ok()) << name;
    EXPECT_EQ(stated->width, c.stored.width) << name;
    EXPECT_EQ(stated->height, c.stored.height) << name;
    EXPECT_EQ(statedOrientation(fileOf(bytes).get()).value(), c.orientation) << name;
    auto image = decode(bytes);
    ASSERT_TRUE(image.ok()) << name << ": " << image.error().message;
    expectUprightQuadrants(*image, name);
  }
}

std::string app1Segment(const std::string& payload) {
  const std::size_t length = payload.size() + 2;
  return std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

// An APP1 segment with an EXIF block whose first directory holds one entry: the orientation
// tag with `type` (3 is SHORT) and `value`, in Motorola or Intel byte order.
std::string exifSegment(int value, bool motorola = true, int type = 3) {
  std::string tiff;
  auto put = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = motorola ? (bytes - 1 - i) * 8 : i * 8;
      tiff.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
  };
  tiff += motorola ? "MM" : "II";
  put(42, 2);
  put(8, 4);       // the first directory follows the header
  put(1, 2);       // one entry
  put(0x0112, 2);  // orientation
  put(type, 2);
  put(1, 4);
  put(value, 2);
  put(0, 2);  // the rest of the value field
  put(0, 4);  // no further directory
  return app1Segment(std::string("Exif\0\0", 6) + tiff);
}

// A JPEG of the test pattern (red grows to the right, green downwards) with `segments`
// right after its start marker.
std::string patternJpeg(int width, int height, const std::string& segments) {
  auto pixels = testing::patternPixels(width, height);
  std::string jpeg = encodeJpeg({{width, height}, std::string(pixels.begin(), pixels.end())}, 95).value();
  return jpeg.insert(2, segments);
}

TEST(ImageOrientationTest, TheThumbnailBoxHoldsTheUprightPicture) {
  struct Case {
    std::string label;
    PixelSize stored;
    std::string segments;
    PixelSize thumbnail;
  };
  const Case cases[] = {
      // Stored 240 × 480, seen 480 × 240: fitted to 320 × 160, not 120 × 240 turned.
      {"6, Motorola", {240, 480}, exifSegment(6), {320, 160}},
      {"8, Intel", {240, 480}, exifSegment(8, false), {320, 160}},
      {"5", {240, 480}, exifSegment(5), {320, 160}},
      {"3 keeps the sides", {480, 240}, exifSegment(3), {320, 160}},
      {"7 of a wide photo", {640, 200}, exifSegment(7), {75, 240}},
  };
  for (const auto& c : cases) {
    auto image = decode(patternJpeg(c.stored.width, c.stored.height, c.segments));
    ASSERT_TRUE(image.ok()) << c.label << ": " << image.error().message;
    EXPECT_EQ(image->size.width, c.thumbnail.width) << c.label;
    EXPECT_EQ(image->size.height, c.thumbnail.height) << c.label;
  }
}

// What is not a valid orientation leaves the picture as stored: the pattern's top left
// (no red, no green) stays top left, and the sides stay.
TEST(ImageOrientationTest, MissingOrInvalidOrientationMeansUpright) {
  const std::string xmp = app1Segment(std::string("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 41));
  // The TIFF header points at a directory that is not there.
  const std::string cutOff = app1Segment(std::string("Exif\0\0MM\0\x2A\0\0\0\x08", 14));
  struct Case {
    std::string label, segments;
    bool turned;
  };
  const Case cases[] = {
      {"no EXIF", "", false},
      {"value 0", exifSegment(0), false},
      {"value 9", exifSegment(9), false},
      {"value 65535", exifSegment(65535), false},
      {"stored as LONG", exifSegment(6, true, 4), false},
      {"directory cut off", cutOff, false},
      {"XMP only", xmp, false},
      // The EXIF block after an XMP one still counts.
      {"XMP, then 6", xmp + exifSegment(6), true},
  };
  for (const auto& c : cases) {
    const std::string jpeg = patternJpeg(48, 24, c.segments);
    EXPECT_EQ(statedOrientation(fileOf(jpeg).get()).value(), c.turned ? 6 : 1) << c.label;
    auto image = decode(jpeg);
    ASSERT_TRUE(image.ok()) << c.label << ": " << image.error().message;
    EXPECT_EQ(image->size.width, c.turned ? 24 : 48) << c.label;
    // Orientation 6 shows the stored bottom left at the top left: full green.
    expectNear(pixelAt(*image, 0, 0), {0, c.turned ? 255 : 0, 90}, 20, c.label);
  }
}

// The orientation alone, as the check of older thumbnails asks for it: PNG and GIF are never
// turned; what no decoder reads has none.
TEST(ImageOrientationTest, StatedOrientationOfOtherFiles) {
  struct Case {
    std::string label, bytes;
    int orientation;  // 0: an error
  };
  const Case cases[] = {
      {"PNG", testing::imageFixture("rgb.png"), 1},
      {"GIF", testing::tinyGif(), 1},
      {"WebP", testing::tinyWebp(), 0},
      {"JPEG cut off after its frame header", testing::jpegHeaderOnly(40, 20), 0},
  };
  for (const auto& c : cases) {
    auto stated = statedOrientation(fileOf(c.bytes).get());
    if (c.orientation == 0) {
      ASSERT_FALSE(stated.ok()) << c.label;
      EXPECT_EQ(stated.error().message.rfind("image: ", 0), 0u) << stated.error().message;
    } else {
      ASSERT_TRUE(stated.ok()) << c.label << ": " << stated.error().message;
      EXPECT_EQ(*stated, c.orientation) << c.label;
    }
  }
}

}  // namespace
}  // namespace tb
