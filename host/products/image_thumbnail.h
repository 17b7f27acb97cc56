#pragma once
// Gallery thumbnails of image assets: JPEG, PNG and GIF (first frame) turned upright as a
// photo's EXIF orientation says, fitted inside 320 × 240 pixels, never enlarged, written as a
// baseline JPEG of quality 78 (which carries no orientation of its own).
// Thread safety: safe from any thread (no shared state).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "products/thumbnail_raster.h"
#include "support/beneath_root.h"
#include "support/result.h"

namespace tb {

inline constexpr int thumbnailJpegQuality = 78;

// Reads the header only; fails with "image is too large for thumbnail generation" (before any
// pixel is decoded) when a side is not positive or the image has more than 36,000,000 pixels,
// and with a text starting "image: " for formats other than JPEG, PNG and GIF.
Result<PixelSize> readImageSize(const std::filesystem::path& source);

// The thumbnail JPEG of the image `file` holds, read from its start.
Result<std::string> thumbnailJpeg(std::FILE* file);

// Decodes the file `source` of `folder`, scales it and writes the JPEG as `thumbnail` in the
// same folder (created or replaced), both through the open folder and never through a link,
// so that a folder renamed or swapped for a link meanwhile cannot send it elsewhere. On a
// failure, damaged or cut-short pixel data included, no thumbnail file is left behind.
Status writeThumbnail(const FolderBeneath& folder, std::string_view source,
                      std::string_view thumbnail);

}  // namespace tb
