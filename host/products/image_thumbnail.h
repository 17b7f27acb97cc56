#pragma once
// Gallery thumbnails of image assets: JPEG, PNG and GIF (first frame) fitted inside
// 320 × 240 pixels, never enlarged, written as a baseline JPEG of quality 78.
// Thread safety: safe from any thread (no shared state).

#include <filesystem>

#include "products/thumbnail_raster.h"
#include "support/result.h"

namespace tb {

inline constexpr int thumbnailJpegQuality = 78;

// Reads the header only; fails with "image is too large for thumbnail generation" (before any
// pixel is decoded) when a side is not positive or the image has more than 36,000,000 pixels,
// and with a text starting "image: " for formats other than JPEG, PNG and GIF.
Result<PixelSize> readImageSize(const std::filesystem::path& source);

// Decodes `source`, scales it and writes the JPEG to `thumbnail` (created or replaced). On a
// failure, damaged or cut-short pixel data included, no thumbnail file is left behind.
Status writeThumbnail(const std::filesystem::path& source, const std::filesystem::path& thumbnail);

}  // namespace tb
