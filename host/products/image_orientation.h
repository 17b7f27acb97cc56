#pragma once
// The eight EXIF orientations: how a camera stored a picture relative to the way it is meant
// to be seen. Thumbnails are turned once when they are made, so that every consumer (the
// gallery, the document preview, the PDF) shows the picture upright without reading EXIF.

#include "products/thumbnail_raster.h"

namespace tb {

// 1 upright; 2 mirrored left to right; 3 turned 180°; 4 mirrored top to bottom; 5 mirrored
// along the top-left to bottom-right diagonal; 6 to be turned 90° clockwise; 7 mirrored
// along the other diagonal; 8 to be turned 90° anticlockwise. Anything else counts as 1.
using ImageOrientation = int;

// The size as seen: width and height swapped for 5 to 8. Applying it twice gives `size`.
PixelSize orientedSize(PixelSize size, ImageOrientation orientation);

// The stored raster `image` as it is meant to be seen.
RgbImage applyOrientation(RgbImage image, ImageOrientation orientation);

}  // namespace tb
