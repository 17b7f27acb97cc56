#include "products/image_decode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "products/image_decoders.h"
#include "test_folders.h"
#include "test_images.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using tb::testing::TempFolder;

const std::string tooLarge = "image is too large for thumbnail generation";

using testing::expectNear;
using testing::fileOf;
using testing::pixelAt;
using testing::Rgb;

std::string fixture(const std::string& name) { return testing::imageFixture(name); }

Result<RgbImage> decode(const std::string& bytes) { return decodeThumbnail(fileOf(bytes).get()); }

// The fixtures are 32 × 16, one colour on the left half and one on the right, written by
// another program in each colour type, depth and layout the decoders handle differently.
TEST(ImageDecodeTest, EveryStoredLayoutDecodesToItsColours) {
  const Rgb red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
  struct Case {
    std::string name;
    Rgb left, right;
    int tolerance;  // JPEG is lossy
  };
  const Case cases[] = {
      {"baseline.jpg", red, blue, 40},
      {"progressive.jpg", red, blue, 40},
      {"gray.jpg", white, black, 8},
      {"cmyk.jpg", red, blue, 40},  // Adobe YCCK
      {"rgb.png", red, blue, 0},
      {"rgb16.png", white, black, 0},
      {"gray16.png", white, black, 0},
      {"interlaced.png", red, blue, 0},  // Adam7, 1-bit palette
      {"palette-transparent.png", red, white, 0},
      {"rgba.png", red, white, 0},
      {"gray-alpha.png", {126, 126, 126}, white, 0},
      {"plain.gif", red, blue, 0},
      {"interlaced-transparent.gif", red, white, 0},
      {"offset-frame.gif", white, red, 0},  // a 16 × 16 frame at x 16 on a 32 × 16 screen
  };
  for (const auto& c : cases) {
    auto image = decode(fixture(c.name));
    ASSERT_TRUE(image.ok()) << c.name << ": " << image.error().message;
    ASSERT_EQ(image->size.width, 32) << c.name;
    ASSERT_EQ(image->size.height, 16) << c.name;
    for (int y : {0, 8, 15}) {
      expectNear(pixelAt(*image, 4, y), c.left, c.tolerance, c.name + " left");
      expectNear(pixelAt(*image, 27, y), c.right, c.tolerance, c.name + " right");
    }
  }
}

// Where the pixel data of a fixture starts: past JPEG's scan header, in PNG's first IDAT
// chunk, past GIF's LZW code size.
std::size_t pixelDataOffset(const std::string& bytes) {
  if (bytes.rfind("\x89PNG", 0) == 0) return bytes.find("IDAT") + 4;
  if (bytes.rfind("GIF8", 0) == 0) {
    std::size_t at = 13;
    if (bytes[10] & 0x80) at += 3u << ((bytes[10] & 7) + 1);  // global colour table
    while (bytes[at] == '!') {  // extensions: label, then sub-blocks up to a zero length
      at += 2;
      while (bytes[at] != 0) at += 1 + static_cast<unsigned char>(bytes[at]);
      ++at;
    }
    at += 9;  // image descriptor up to its flags
    if (bytes[at] & 0x80) at += 3u << ((bytes[at] & 7) + 1);
    return at + 2;
  }
  const std::size_t scan = bytes.find("\xFF\xDA");
  return scan + 2 + ((static_cast<unsigned char>(bytes[scan + 2]) << 8) |
                     static_cast<unsigned char>(bytes[scan + 3]));
}

// Damage that a decoder must notice: an entropy segment ended by a marker, a PNG data chunk
// failing its checksum, an LZW code size above 8 bits.
std::string corrupted(std::string bytes) {
  std::size_t at = pixelDataOffset(bytes);
  if (bytes.rfind("\x89PNG", 0) == 0) {
    bytes[at + 4] ^= 0x55;
  } else if (bytes.rfind("GIF8", 0) == 0) {
    bytes[at - 1] = 12;
  } else {
    bytes.replace(at + 1, 2, "\xFF\xD9");
  }
  return bytes;
}

TEST(ImageDecodeTest, DamagedOrCutShortFilesAreRefused) {
  TempFolder temp;
  testing::writeJpeg(temp.path() / "pattern.jpg", 64, 64);
  testing::writePng(temp.path() / "pattern.png", 64, 64);
  struct Source {
    std::string name, bytes;
  };
  const Source sources[] = {
      {"baseline.jpg", fixture("baseline.jpg")},
      {"progressive.jpg", fixture("progressive.jpg")},
      {"pattern.jpg", testing::readText(temp.path() / "pattern.jpg")},
      {"rgb.png", fixture("rgb.png")},
      {"interlaced.png", fixture("interlaced.png")},
      {"pattern.png", testing::readText(temp.path() / "pattern.png")},
      {"plain.gif", fixture("plain.gif")},
      {"interlaced-transparent.gif", fixture("interlaced-transparent.gif")},
  };
  for (const auto& source : sources) {
    ASSERT_TRUE(decode(source.bytes).ok()) << source.name;
    const std::size_t data = pixelDataOffset(source.bytes);
    const std::pair<std::string, std::string> variants[] = {
        {"signature only", source.bytes.substr(0, 8)},
        {"cut in the header", source.bytes.substr(0, data / 2)},
        {"cut at the pixels", source.bytes.substr(0, data)},
        {"cut in the pixels", source.bytes.substr(0, data + (source.bytes.size() - data) / 2)},
        {"corrupted", corrupted(source.bytes)},
    };
    for (const auto& [label, bytes] : variants) {
      auto image = decode(bytes);
      ASSERT_FALSE(image.ok()) << source.name << ", " << label;
      EXPECT_EQ(image.error().message.rfind("image: ", 0), 0u)
          << source.name << ", " << label << ": " << image.error().message;
    }
  }
}

TEST(ImageDecodeTest, BaselineJpegWithoutItsEndMarkerStillDecodes) {
  std::string bytes = fixture("baseline.jpg");
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
  auto image = decode(bytes.substr(0, bytes.size() - 2));
  ASSERT_TRUE(image.ok()) << image.error().message;
  expectNear(pixelAt(*image, 27, 8), {0, 0, 255}, 40, "right");
}

// A real JPEG's headers up to its scan, claiming `width` × `height`: a decoder that went on
// would allocate for that size and then find no data.
std::string jpegWithoutScan(int width, int height) {
  std::string bytes = fixture("baseline.jpg");
  const std::size_t frame = bytes.find("\xFF\xC0");
  bytes[frame + 5] = static_cast<char>(height >> 8);
  bytes[frame + 6] = static_cast<char>(height & 0xFF);
  bytes[frame + 7] = static_cast<char>(width >> 8);
  bytes[frame + 8] = static_cast<char>(width & 0xFF);
  return bytes.substr(0, pixelDataOffset(bytes));
}

// A PNG header claiming `width` × `height`, then the start of a data chunk that ends early.
std::string pngWithoutPixels(int width, int height) {
  return testing::pngHeaderOnly(width, height) + std::string("\x00\x00\x01\x00IDAT\x78\x9C", 10);
}

// A GIF screen of `screenSide` squared, then the descriptor of a first frame of `frameSide`
// squared with nothing after it.
std::string gifWithFrame(int screenSide, int frameSide) {
  auto le16 = [](int v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  return "GIF89a" + le16(screenSide) + le16(screenSide) + std::string("\x80\x00\x00", 3) +
         std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "," + le16(0) + le16(0) + le16(frameSide) +
         le16(frameSide) + std::string("\x00\x02", 2);
}

TEST(ImageDecodeTest, SizesAboveTheLimitAreRefusedFromTheHeader) {
  using Decoder = Result<RgbImage> (*)(std::FILE*);
  struct Case {
    std::string label, bytes;
    Decoder format;
  };
  const Case cases[] = {
      {"PNG 100000 x 100000", pngWithoutPixels(100000, 100000), decodePngThumbnail},
      {"PNG 6001 x 6000", pngWithoutPixels(6001, 6000), decodePngThumbnail},
      {"JPEG 65000 x 65000", jpegWithoutScan(65000, 65000), decodeJpegThumbnail},
      {"JPEG 6000 x 6001", jpegWithoutScan(6000, 6001), decodeJpegThumbnail},
      {"GIF screen 65535 x 65535", gifWithFrame(65535, 1), decodeGifThumbnail},
      {"GIF frame 60000 x 60000 on a small screen", gifWithFrame(16, 60000), decodeGifThumbnail},
  };
  for (const auto& c : cases) {
    // Both the check before any library runs and each library's own reading of the header.
    for (bool whole : {true, false}) {
      auto file = fileOf(c.bytes);
      auto image = whole ? decodeThumbnail(file.get()) : c.format(file.get());
      ASSERT_FALSE(image.ok()) << c.label;
      EXPECT_EQ(image.error().message, tooLarge) << c.label << (whole ? "" : " (decoder)");
    }
  }
  // Just inside the limit, the same headers get as far as the missing pixels.
  for (const std::string& bytes : {jpegWithoutScan(6000, 6000), pngWithoutPixels(6000, 6000)}) {
    auto inside = decode(bytes);
    ASSERT_FALSE(inside.ok());
    EXPECT_EQ(inside.error().message.rfind("image: ", 0), 0u) << inside.error().message;
  }
}

// Sampled pixels against the source pattern at the position nearest-neighbour sampling
// takes (JPEG with a tolerance for its loss).
TEST(ImageDecodeTest, LargeImagesAreSampledFromTheRightPlaces) {
  TempFolder temp;
  struct Case {
    std::string name;
    int width, height, tolerance;
  };
  const Case cases[] = {{"wide.jpg", 2000, 1000, 8}, {"wide.png", 2000, 1000, 0},
                        {"tall.jpg", 333, 1999, 8}, {"tall.png", 333, 1999, 0}};
  for (const auto& c : cases) {
    fs::path path = temp.path() / c.name;
    if (path.extension() == ".png") {
      testing::writePng(path, c.width, c.height);
    } else {
      testing::writeJpeg(path, c.width, c.height, 95);
    }
    auto image = decode(testing::readText(path));
    ASSERT_TRUE(image.ok()) << c.name << ": " << image.error().message;
    const PixelSize want = thumbnailSize({c.width, c.height});
    ASSERT_EQ(image->size.width, want.width) << c.name;
    ASSERT_EQ(image->size.height, want.height) << c.name;
    const auto pattern = testing::patternPixels(c.width, c.height);
    for (int y = 0; y < want.height; y += 7) {
      for (int x = 0; x < want.width; x += 13) {
        const std::size_t sourceX = x * c.width / want.width, sourceY = y * c.height / want.height;
        const unsigned char* p = &pattern[(sourceY * c.width + sourceX) * 3];
        expectNear(pixelAt(*image, x, y), {p[0], p[1], p[2]}, c.tolerance,
                   c.name + " at " + std::to_string(x) + "," + std::to_string(y));
      }
    }
  }
}

}  // namespace
}  // namespace tb
