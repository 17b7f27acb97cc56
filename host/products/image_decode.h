#pragma once
// Decoding of the image formats that get thumbnails: JPEG, PNG and GIF (first frame), told
// apart by their content. Before any decoder sees the file, its header is read here and an
// image above the pixel limit is refused; each decoder checks its library's reading of the
// header again. Rows go straight into the thumbnail raster, so a large source is never held
// whole in memory.
// Thread safety: no shared state; one FILE per call.

#include <cstdio>

#include "products/image_orientation.h"
#include "products/thumbnail_raster.h"
#include "support/result.h"

namespace tb {

// The size `file`'s header states, read from its start without a decoder. Fails with "image
// is too large for thumbnail generation" above the limit, and with a text starting "image: "
// for other formats or a header cut short.
Result<PixelSize> statedImageSize(std::FILE* file);

// The image in `file`, read from its start, turned upright as a JPEG's EXIF orientation
// says and fitted to thumbnailSize() of the upright size. Damaged or cut-short pixel data
// fails rather than giving a partly invented picture; transparent pixels become white.
Result<RgbImage> decodeThumbnail(std::FILE* file);

// The orientation decodeThumbnail turns `file` by, from the header alone (a JPEG is read up
// to its first scan, no pixel decoded): a JPEG's EXIF orientation, 1 for PNG and GIF. Fails
// with a text starting "image: " for other formats and headers the decoder cannot read.
Result<ImageOrientation> statedOrientation(std::FILE* file);

}  // namespace tb
