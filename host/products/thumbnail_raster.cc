/*
 * Shrinks an RGB image by nearest-neighbour sampling, fed one source row at a time. The sampler
 * works out its column offsets once, and wants and addRow share one row mapping, so a caller can
 * skip rows that feed no target row. Source sides must be positive, since the code divides by
 * them. take moves the raster out, so it comes last.
 */
#include "products/thumbnail_raster.h"

#include <algorithm>

namespace tb {

namespace {

// Target row t takes source row ⌊t·h/th⌋, so source row y feeds t in [⌈y·th/h⌉, ⌈(y+1)·th/h⌉).
std::int64_t firstTargetRow(std::int64_t y, PixelSize source, PixelSize target) {
  // Adding height - 1 makes the division round up. Shrinking 5 rows to 2, rows 0 to 3 give 0, 1,
  // 1, 2: row 0 feeds target 0, row 1 nothing, row 2 target 1.
  return (y * target.height + source.height - 1) / source.height;
}

}  // namespace

PixelSize thumbnailSize(PixelSize source) {
  double scale = std::min(
      {double(thumbnailMaxWidth) / source.width, double(thumbnailMaxHeight) / source.height, 1.0});
  int width = std::max(1, static_cast<int>(source.width * scale));
  int height = std::max(1, static_cast<int>(source.height * scale));
  return {width, height};
}

Result<PixelSize> allowedSourceSize(std::int64_t width, std::int64_t height) {
  // Both sides are bounded before they are multiplied, so the 64-bit product cannot overflow.
  if (width <= 0 || height <= 0 || width > thumbnailMaxSourcePixels ||
      height > thumbnailMaxSourcePixels || width * height > thumbnailMaxSourcePixels) {
    return Error{"image is too large for thumbnail generation"};
  }
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

ThumbnailSampler::ThumbnailSampler(PixelSize source, PixelSize target)
    : source_(source),
      out_{target, std::string(std::size_t(target.width) * target.height * 3, '\xFF')},
      columns_(target.width) {
  for (int x = 0; x < target.width; ++x) {
    columns_[x] = std::size_t(std::int64_t(x) * source.width / target.width) * 3;
  }
}

bool ThumbnailSampler::wants(int y) const {
  if (y < 0 || y >= source_.height) return false;
  // An empty target range means the row is dropped.
  return firstTargetRow(y, source_, out_.size) < firstTargetRow(y + 1, source_, out_.size);
}

void ThumbnailSampler::addRow(int y, const unsigned char* rgb) {
  if (y < 0 || y >= source_.height) return;
  const std::int64_t end = firstTargetRow(y + 1, source_, out_.size);
  for (std::int64_t t = firstTargetRow(y, source_, out_.size); t < end; ++t) {
    char* to = out_.pixels.data() + std::size_t(t) * out_.size.width * 3;
    for (std::size_t offset : columns_) {
      std::copy_n(rgb + offset, 3, to);
      to += 3;
    }
  }
}

RgbImage ThumbnailSampler::take() && { return std::move(out_); }

RgbImage scaleNearest(RgbView source, PixelSize target) {
  ThumbnailSampler sampler(source.size, target);
  for (int y = 0; y < source.size.height; ++y) {
    if (sampler.wants(y)) sampler.addRow(y, source.pixels + std::size_t(y) * source.size.width * 3);
  }
  return std::move(sampler).take();
}

}  // namespace tb
