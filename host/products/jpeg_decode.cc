// JPEG through libjpeg-turbo, one scanline at a time: only the rows the thumbnail samples
// are kept, so a 36-megapixel photo never sits whole in memory. The rows are sampled as
// stored and the small result is turned upright as the EXIF orientation says.

#include <string>
#include <utility>
#include <vector>

#include "products/exif_orientation.h"
#include "products/image_decoders.h"
#include "products/jpeg_error_trap.h"

namespace tb {

namespace {

// Real files have about ten progressive scans; thousands of tiny ones only burn time.
constexpr int kMaxScans = 500;
// The coefficients of a 36-megapixel progressive CMYK image, the largest one we accept.
constexpr long kMaxDecoderMemory = 320L << 20;
// The largest payload a segment can carry.
constexpr unsigned kMaxSegmentPayload = 0xFFFF - 2;
constexpr int kExifMarker = JPEG_APP0 + 1;

struct JpegDecoding {
  jpeg::ErrorTrap trap{};
  jpeg_decompress_struct info{};
  jpeg_progress_mgr progress{};
  std::vector<unsigned char> row, rgb;
  ~JpegDecoding() { jpeg_destroy_decompress(&info); }
};

void limitScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxScans) jpeg::failStep(common, "too many progressive scans");
}

Error failure(const JpegDecoding& d) { return Error{std::string("image: JPEG: ") + d.trap.message}; }

// Each step: setjmp first, then only the library and trivially destructible locals.
bool readHeader(JpegDecoding& d, std::FILE* file) {
  d.info.err = jpeg::installErrorTrap(d.trap, true);
  if (setjmp(d.trap.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.info.mem->max_memory_to_use = kMaxDecoderMemory;
  d.progress.progress_monitor = limitScans;
  d.info.progress = &d.progress;
  jpeg_stdio_src(&d.info, file);
  jpeg_save_markers(&d.info, kExifMarker, kMaxSegmentPayload);
  jpeg_read_header(&d.info, TRUE);
  return true;
}

bool startDecoding(JpegDecoding& d) {
  if (setjmp(d.trap.jump)) return false;
  jpeg_start_decompress(&d.info);
  return true;
}

// The orientation in the first EXIF block among the saved segments (XMP uses the same
// marker); 1 without one.
ImageOrientation orientationOf(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    if (m->marker == kExifMarker && isExifPayload(m->data, m->data_length)) {
      return exifOrientation(m->data, m->data_length);
    }
  }
  return 1;
}

// Adobe's CMYK as every writer stores it, inverted: 255 means no ink.
const unsigned char* rgbOfRow(JpegDecoding& d) {
  if (d.info.output_components == 3) return d.row.data();
  const unsigned char* cmyk = d.row.data();
  for (std::size_t x = 0; x < d.info.output_width; ++x, cmyk += 4) {
    for (int c = 0; c < 3; ++c) {
      d.rgb[x * 3 + c] = static_cast<unsigned char>(cmyk[c] * cmyk[3] / 255);
    }
  }
  return d.rgb.data();
}

bool readRows(JpegDecoding& d, ThumbnailSampler& sampler) {
  if (setjmp(d.trap.jump)) return false;
  while (d.info.output_scanline < d.info.output_height) {
    const int y = static_cast<int>(d.info.output_scanline);
    JSAMPROW row = d.row.data();
    if (jpeg_read_scanlines(&d.info, &row, 1) != 1) {
      jpeg::failStep(reinterpret_cast<j_common_ptr>(&d.info), "no scanline");
    }
    if (sampler.wants(y)) sampler.addRow(y, rgbOfRow(d));
  }
  return true;
}

// Output colour space for the stored one; false for those we do not read.
bool chooseOutputSpace(jpeg_decompress_struct& info) {
  switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
      info.out_color_space = JCS_RGB;
      return true;
    case JCS_CMYK:
    case JCS_YCCK:
      info.out_color_space = JCS_CMYK;
      return true;
    default:
      return false;
  }
}

}  // namespace

Result<RgbImage> decodeJpegThumbnail(std::FILE* file) {
  JpegDecoding d;
  if (!readHeader(d, file)) return failure(d);
  auto source = allowedSourceSize(d.info.image_width, d.info.image_height);
  if (!source.ok()) return source.error();
  if (!chooseOutputSpace(d.info)) return Error{"image: JPEG: unsupported colour space"};
  if (!startDecoding(d)) return failure(d);

  const PixelSize output{static_cast<int>(d.info.output_width),
                         static_cast<int>(d.info.output_height)};
  d.row.resize(std::size_t(output.width) * d.info.output_components);
  d.rgb.resize(std::size_t(output.width) * 3);
  // The box holds the upright picture; the rows are sampled in the stored one.
  const ImageOrientation orientation = orientationOf(d.info);
  const PixelSize upright = thumbnailSize(orientedSize(*source, orientation));
  ThumbnailSampler sampler(output, orientedSize(upright, orientation));
  if (!readRows(d, sampler)) return failure(d);
  return applyOrientation(std::move(sampler).take(), orientation);
}

Result<ImageOrientation> readJpegOrientation(std::FILE* file) {
  JpegDecoding d;
  if (!readHeader(d, file)) return failure(d);
  return orientationOf(d.info);
}

}  // namespace tb
