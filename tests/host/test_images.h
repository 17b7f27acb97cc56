#pragma once
// Image files for tests: real encoded JPEG and PNG files, a small GIF, header-only files
// that claim a size without carrying the pixels, the fixtures of tests/host/images, and
// pixel checks of decoded rasters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "products/jpeg_encode.h"
#include "test_folders.h"

namespace tb::testing {

// `bytes` as an open file at its start.
inline std::unique_ptr<std::FILE, int (*)(std::FILE*)> fileOf(const std::string& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), &std::fclose);
  if (file == nullptr) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  std::rewind(file.get());
  return file;
}

// The bytes of a fixture in tests/host/images.
inline std::string imageFixture(const std::string& name) {
  return readText(std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests/host/images" / name);
}

struct Rgb {
  int r, g, b;
};

inline Rgb pixelAt(const RgbImage& image, int x, int y) {
  auto p = reinterpret_cast<const unsigned char*>(image.pixels.data()) +
           (std::size_t(y) * image.size.width + x) * 3;
  return {p[0], p[1], p[2]};
}

inline void expectNear(Rgb got, Rgb want, int tolerance, const std::string& where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// Pixel (x, y) of the test pattern: red follows x, green follows y, blue is fixed.
inline std::vector<unsigned char> patternPixels(int width, int height) {
  std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &pixels[(std::size_t(y) * width + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / std::max(1, width - 1));
      p[1] = static_cast<unsigned char>(y * 255 / std::max(1, height - 1));
      p[2] = 90;
    }
  }
  return pixels;
}

inline void writeJpeg(const std::filesystem::path& path, int width, int height, int quality = 90) {
  auto pixels = patternPixels(width, height);
  RgbImage image{{width, height}, std::string(pixels.begin(), pixels.end())};
  writeText(path, encodeJpeg(image, quality).value());
}

inline void writePng(const std::filesystem::path& path, int width, int height) {
  auto pixels = patternPixels(width, height);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
}

// A 2 × 1 GIF (one frame, two-colour palette).
inline std::string tinyGif() {
  return std::string(
      "GIF89a\x02\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\xff"
      "\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00\x02\x02\x44\x0a\x00\x3b",
      35);
}

// Start of a baseline JPEG up to its frame header: enough for a size query, no pixels.
inline std::string jpegHeaderOnly(int width, int height) {
  std::string out("\xFF\xD8\xFF\xC0\x00\x0B\x08", 7);
  for (int v : {height, width}) {
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v & 0xFF));
  }
  out += std::string("\x01\x01\x11\x00", 4);
  return out;
}

// A PNG signature and IHDR chunk (8-bit RGB), nothing after.
inline std::string pngHeaderOnly(int width, int height) {
  std::string out("\x89PNG\r\n\x1A\n\x00\x00\x00\x0DIHDR", 16);
  auto appendBigEndian = [&out](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
      out.push_back(static_cast<char>((v >> shift) & 0xFF));
  };
  appendBigEndian(std::uint32_t(width));
  appendBigEndian(std::uint32_t(height));
  out += std::string("\x08\x02\x00\x00\x00", 5);
  appendBigEndian(crc32(0, reinterpret_cast<const Bytef*>(out.data() + 12), 17));
  return out;
}

// RIFF/WEBP container with a lossy frame header; no decoder we use reads it.
inline std::string tinyWebp() {
  return std::string(
      "RIFF\x1A\x00\x00\x00WEBPVP8 "
      "\x0E\x00\x00\x00\x30\x01\x00\x9D\x01\x2A\x02\x00\x01\x00\x00\x00\x00\x00",
      34);
}

// Files of each kind an import tells apart, written into `folder`: a JPEG with an upper-case
// extension, a PNG, a GIF, a WebP (which no decoder here reads) and a text file without an
// extension, in that order.
inline std::vector<std::filesystem::path> writeImportSamples(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> out{folder / "Photo.JPG", folder / "box.png", folder / "anim.gif",
                                         folder / "photo.webp", folder / "说明"};
  writeJpeg(out[0], 640, 480);
  writePng(out[1], 100, 50);
  writeText(out[2], tinyGif());
  writeText(out[3], tinyWebp());
  writeText(out[4], "plain words\n");
  return out;
}

}  // namespace tb::testing
