// JPEG through libjpeg-turbo. The decoder scales by a whole number of eighths in the DCT
// itself (the smallest scale that still covers the thumbnail), so a 36-megapixel photo is
// never expanded to full size; nearest-neighbour sampling does the rest.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image_decoders.h"
#include "jpeg_error_trap.h"

namespace tb {

namespace {

// Real files have about ten progressive scans; thousands of tiny ones only burn time.
constexpr int kMaxScans = 500;
// The coefficients of a 36-megapixel progressive CMYK image, the largest one we accept.
constexpr long kMaxDecoderMemory = 320L << 20;

struct Decoding {
  jpeg::ErrorTrap trap{};
  jpeg_decompress_struct info{};
  jpeg_progress_mgr progress{};
  std::vector<unsigned char> row, rgb;
  ~Decoding() { jpeg_destroy_decompress(&info); }
};

void limitScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxScans) jpeg::failStep(common, "too many progressive scans");
}

Error failure(const Decoding& d) { return Error{std::string("image: JPEG: ") + d.trap.message}; }

// Each step: setjmp first, then only the library and trivially destructible locals.
bool readHeader(Decoding& d, std::FILE* file) {
  d.info.err = jpeg::installErrorTrap(d.trap, true);
  if (setjmp(d.trap.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.info.mem->max_memory_to_use = kMaxDecoderMemory;
  d.progress.progress_monitor = limitScans;
  d.info.progress = &d.progress;
  jpeg_stdio_src(&d.info, file);
  jpeg_read_header(&d.info, TRUE);
  return true;
}

bool startDecoding(Decoding& d) {
  if (setjmp(d.trap.jump)) return false;
  jpeg_start_decompress(&d.info);
  return true;
}

// Adobe's CMYK as every writer stores it, inverted: 255 means no ink.
const unsigned char* rgbOfRow(Decoding& d) {
  if (d.info.output_components == 3) return d.row.data();
  const unsigned char* cmyk = d.row.data();
  for (std::size_t x = 0; x < d.info.output_width; ++x, cmyk += 4) {
    for (int c = 0; c < 3; ++c) {
      d.rgb[x * 3 + c] = static_cast<unsigned char>(cmyk[c] * cmyk[3] / 255);
    }
  }
  return d.rgb.data();
}

bool readRows(Decoding& d, ThumbnailSampler& sampler) {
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

// The smallest of 1/8 … 8/8 whose output still covers `target`.
int scaleEighths(PixelSize source, PixelSize target) {
  auto scaled = [](int side, int eighths) { return (std::int64_t(side) * eighths + 7) / 8; };
  for (int eighths = 1; eighths < 8; ++eighths) {
    if (scaled(source.width, eighths) >= target.width &&
        scaled(source.height, eighths) >= target.height) {
      return eighths;
    }
  }
  return 8;
}

}  // namespace

Result<RgbImage> decodeJpegThumbnail(std::FILE* file) {
  Decoding d;
  if (!readHeader(d, file)) return failure(d);
  auto source = allowedSourceSize(d.info.image_width, d.info.image_height);
  if (!source.ok()) return source.error();
  if (!chooseOutputSpace(d.info)) return Error{"image: JPEG: unsupported colour space"};
  const PixelSize target = thumbnailSize(*source);
  d.info.scale_num = scaleEighths(*source, target);
  d.info.scale_denom = 8;
  if (!startDecoding(d)) return failure(d);

  const PixelSize scaled{static_cast<int>(d.info.output_width),
                         static_cast<int>(d.info.output_height)};
  d.row.resize(std::size_t(scaled.width) * d.info.output_components);
  d.rgb.resize(std::size_t(scaled.width) * 3);
  ThumbnailSampler sampler(scaled, target);
  if (!readRows(d, sampler)) return failure(d);
  return std::move(sampler).take();
}

}  // namespace tb
