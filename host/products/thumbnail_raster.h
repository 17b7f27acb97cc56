#pragma once
// Thumbnail sizes and the raster that decoders fill: a source image is fitted inside
// 320 × 240 pixels, never enlarged, by nearest-neighbour sampling.

#include <cstdint>
#include <string>
#include <vector>

#include "support/result.h"

namespace tb {

inline constexpr std::int64_t thumbnailMaxSourcePixels = 36'000'000;
inline constexpr int thumbnailMaxWidth = 320;
inline constexpr int thumbnailMaxHeight = 240;

struct PixelSize {
  int width = 0;
  int height = 0;
};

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

// The thumbnail size of a source image (each side at least 1).
PixelSize thumbnailSize(PixelSize source);

// `width` × `height` as stated by an image header, or "image is too large for thumbnail
// generation" when a side is not positive or there are more than 36,000,000 pixels.
Result<PixelSize> allowedSourceSize(std::int64_t width, std::int64_t height);

// Builds a `target`-sized raster from the rows of a `source`-sized image: target (x, y) takes
// source (x·w/tw, y·h/th), integer division. Pixels whose source row never arrives stay white.
class ThumbnailSampler {
 public:
  ThumbnailSampler(PixelSize source, PixelSize target);

  // Whether some target row takes source row `y` (rows nobody takes need not be delivered).
  bool wants(int y) const;
  // Source row `y`: source.width × 3 bytes. Rows may come in any order.
  void addRow(int y, const unsigned char* rgb);
  RgbImage take() &&;

 private:
  PixelSize source_;
  RgbImage out_;
  std::vector<std::size_t> columns_;  // byte offset in a source row, per target column
};

RgbImage scaleNearest(RgbView source, PixelSize target);

}  // namespace tb
