#pragma once
// Gallery thumbnails of image assets: JPEG, PNG and GIF (first frame) fitted inside
// 320 × 240 pixels, never enlarged, written as a baseline JPEG of quality 78.
// Thread safety: safe from any thread (the decoder keeps its failure text per thread).

#include <cstdint>
#include <filesystem>
#include <string>

#include "support/result.h"

namespace tb {

inline constexpr std::int64_t thumbnailMaxSourcePixels = 36'000'000;
inline constexpr int thumbnailMaxWidth = 320;
inline constexpr int thumbnailMaxHeight = 240;
inline constexpr int thumbnailJpegQuality = 78;

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The thumbnail size of a source image (each side at least 1).
PixelSize thumbnailSize(PixelSize source);

// An 8-bit RGB raster, rows top to bottom.
struct RgbImage {
  PixelSize size;
  std::string pixels;  // width × height × 3 bytes
};

// Pixels owned elsewhere, laid out as in RgbImage.
struct RgbView {
  PixelSize size;
  const unsigned char* pixels = nullptr;
};

// Nearest-neighbour sampling: target (x, y) takes source (x·w/tw, y·h/th), integer division.
RgbImage scaleNearest(RgbView source, PixelSize target);

// Reads the header only; fails with "image is too large for thumbnail generation" (before any
// pixel is decoded) when a side is not positive or the image has more than 36,000,000 pixels,
// and with the decoder's own text for formats other than JPEG, PNG and GIF.
Result<PixelSize> readImageSize(const std::filesystem::path& source);

// Decodes `source`, scales it and writes the JPEG to `thumbnail` (created or replaced). On a
// failure no thumbnail file is left behind.
Status writeThumbnail(const std::filesystem::path& source, const std::filesystem::path& thumbnail);

}  // namespace tb
