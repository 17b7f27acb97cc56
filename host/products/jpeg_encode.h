#pragma once
// Baseline JPEG encoding (libjpeg-turbo) with optimised Huffman tables and 4:2:0 chroma.
// Thread safety: no shared state.

#include <string>

#include "products/thumbnail_raster.h"
#include "support/result.h"

namespace tb {

// `image` as a JPEG file of `quality` (1 to 100, the libjpeg scale).
Result<std::string> encodeJpeg(const RgbImage& image, int quality);

}  // namespace tb
