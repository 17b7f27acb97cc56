#pragma once
// The orientation a JPEG's EXIF block records, read with libexif.
// Thread safety: no shared state.

#include <cstddef>

#include "products/image_orientation.h"

namespace tb {

// Whether an APP1 segment's payload is an EXIF block (and not, say, XMP).
bool isExifPayload(const unsigned char* payload, std::size_t size);

// The payload of an APP1 segment ("Exif\0\0" and the TIFF structure after it). The
// orientation of the picture itself (not of its embedded preview); 1 when the payload is no
// EXIF block, is damaged, has no orientation or records a value outside 1 to 8.
ImageOrientation exifOrientation(const unsigned char* payload, std::size_t size);

}  // namespace tb
