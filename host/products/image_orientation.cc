/*
 * Turns a stored raster upright by walking the upright picture in row order and copying each pixel
 * from the place storedPixel gives, so every output pixel is written once.
 */
#include "products/image_orientation.h"

#include <algorithm>
#include <cstddef>

namespace tb {

namespace {

bool swapsSides(ImageOrientation orientation) { return orientation >= 5 && orientation <= 8; }

struct Point {
  int x, y;
};

// The stored pixel that shows at (x, y) of the upright picture; `stored` is the stored size.
Point storedPixel(int x, int y, PixelSize stored, ImageOrientation orientation) {
  const int right = stored.width - 1, bottom = stored.height - 1;
  switch (orientation) {
    case 2: return {right - x, y};
    case 3: return {right - x, bottom - y};
    case 4: return {x, bottom - y};
    case 5: return {y, x};
    // Stored 4 × 3 shows as 3 × 4: upright (0, 0) comes from stored (0, 2), the bottom-left pixel,
    // and (2, 0) from (0, 0).
    case 6: return {y, bottom - x};
    case 7: return {right - y, bottom - x};
    case 8: return {right - y, x};
    default: return {x, y};
  }
}

}  // namespace

PixelSize orientedSize(PixelSize size, ImageOrientation orientation) {
  return swapsSides(orientation) ? PixelSize{size.height, size.width} : size;
}

RgbImage applyOrientation(RgbImage image, ImageOrientation orientation) {
  if (orientation < 2 || orientation > 8) return image;
  const PixelSize stored = image.size;
  RgbImage out{orientedSize(stored, orientation), std::string(image.pixels.size(), '\0')};
  char* to = out.pixels.data();
  for (int y = 0; y < out.size.height; ++y) {
    for (int x = 0; x < out.size.width; ++x, to += 3) {
      const Point from = storedPixel(x, y, stored, orientation);
      // Rows are packed without padding, three bytes a pixel; the cast makes the offset
      // std::size_t arithmetic, so it cannot overflow int.
      std::copy_n(image.pixels.data() + (std::size_t(from.y) * stored.width + from.x) * 3, 3, to);
    }
  }
  return out;
}

}  // namespace tb
