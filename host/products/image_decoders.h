#pragma once
// One decoder per format, each on its maintained library (libjpeg-turbo, libpng, giflib).
// Each reads `file` from its start, refuses allowedSourceSize() failures from the header
// before decoding pixels, and fails with a text starting "image: " on damaged data.

#include <cstdio>

#include "products/image_orientation.h"
#include "products/thumbnail_raster.h"
#include "support/result.h"

namespace tb {

Result<RgbImage> decodeJpegThumbnail(std::FILE* file);
// The EXIF orientation decodeJpegThumbnail turns by, from the markers before the first scan.
Result<ImageOrientation> readJpegOrientation(std::FILE* file);
Result<RgbImage> decodePngThumbnail(std::FILE* file);
// The first frame on the logical screen.
Result<RgbImage> decodeGifThumbnail(std::FILE* file);

}  // namespace tb
