/*
 * Checks that a segment payload starts with the EXIF signature, has libexif parse it and takes the
 * orientation from the main image's directory; a failure along the way gives 1, so callers have no
 * error to handle.
 */
#include "products/exif_orientation.h"

#include <libexif/exif-data.h>

#include <cstring>
#include <memory>

namespace tb {

namespace {

constexpr unsigned char kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};

struct ExifDataUnref {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

bool isExifPayload(const unsigned char* payload, std::size_t size) {
  return payload != nullptr && size > sizeof kExifHeader &&
         std::memcmp(payload, kExifHeader, sizeof kExifHeader) == 0;
}

ImageOrientation exifOrientation(const unsigned char* payload, std::size_t size) {
  if (!isExifPayload(payload, size)) return 1;
  std::unique_ptr<ExifData, ExifDataUnref> data(exif_data_new());
  if (!data) return 1;
  // Read as stored: the library would otherwise add the tags the standard requires,
  // an orientation among them.
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(data.get(), payload, static_cast<unsigned int>(size));
  ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  // exif_get_short reads two bytes, so the entry's format and size are checked before its data is
  // used.
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->data == nullptr || entry->size < 2) {
    return 1;
  }
  // The block states its own byte order: 00 06 is 6 when big-endian but 1536 when little-endian,
  // which gives 1.
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

}  // namespace tb
