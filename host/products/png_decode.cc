// PNG through libpng: every colour type and depth becomes 8-bit RGBA, composed over white.
// Only the rows the thumbnail samples are kept; interlaced images fill them pass by pass.

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

#include "products/image_decoders.h"

namespace tb {

namespace {

struct PngDecoding {
  std::jmp_buf jump;
  std::string message;
  png_structp png = nullptr;
  png_infop info = nullptr;
  int height = 0;
  std::vector<int> keptRows;      // the source rows the thumbnail samples, ascending
  std::vector<png_byte> kept;     // their pixels, one row after another
  std::vector<png_byte> scratch;  // every other row
  std::size_t rowBytes = 0;
  ~PngDecoding() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// libpng must not return from its error callback; the text is copied before the jump.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
  auto* d = static_cast<PngDecoding*>(png_get_error_ptr(png));
  d->message = message != nullptr ? message : "decoding failed";
  std::longjmp(d->jump, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

Error failure(const PngDecoding& d) { return Error{"image: PNG: " + d.message}; }

// Each step: setjmp first, then only the library and trivially destructible locals.
bool readHeader(PngDecoding& d, std::FILE* file) {
  if (setjmp(d.jump)) return false;
  png_init_io(d.png, file);
  png_read_info(d.png, d.info);
  return true;
}

// 8-bit RGBA whatever is stored; false when the library's row size disagrees.
bool setRgbaOutput(PngDecoding& d, int& passes) {
  if (setjmp(d.jump)) return false;
  png_set_expand(d.png);  // palette and low depths to 8 bits, tRNS to alpha
  png_set_scale_16(d.png);
  png_set_gray_to_rgb(d.png);
  png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
  passes = png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  if (png_get_rowbytes(d.png, d.info) != std::size_t(png_get_image_width(d.png, d.info)) * 4) {
    png_error(d.png, "unexpected row size");
  }
  return true;
}

bool readRows(PngDecoding& d, int passes) {
  if (setjmp(d.jump)) return false;
  for (int pass = 0; pass < passes; ++pass) {
    std::size_t slot = 0;
    for (int y = 0; y < d.height; ++y) {
      const bool keep = slot < d.keptRows.size() && d.keptRows[slot] == y;
      png_read_row(d.png, keep ? &d.kept[slot++ * d.rowBytes] : d.scratch.data(), nullptr);
    }
  }
  return true;
}

// `width` RGBA pixels over white, into `rgb`.
void composeOverWhite(const png_byte* rgba, std::size_t width, unsigned char* rgb) {
  for (std::size_t x = 0; x < width; ++x) {
    const unsigned alpha = rgba[x * 4 + 3];
    for (int c = 0; c < 3; ++c) {
      rgb[x * 3 + c] =
          static_cast<unsigned char>((rgba[x * 4 + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
  }
}

}  // namespace

Result<RgbImage> decodePngThumbnail(std::FILE* file) {
  PngDecoding d;
  d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, ignoreWarning);
  if (d.png == nullptr) return Error{"image: PNG: out of memory"};
  d.info = png_create_info_struct(d.png);
  if (d.info == nullptr) return Error{"image: PNG: out of memory"};
  if (!readHeader(d, file)) return failure(d);
  auto source =
      allowedSourceSize(png_get_image_width(d.png, d.info), png_get_image_height(d.png, d.info));
  if (!source.ok()) return source.error();
  int passes = 1;
  if (!setRgbaOutput(d, passes)) return failure(d);

  ThumbnailSampler sampler(*source, thumbnailSize(*source));
  d.height = source->height;
  d.rowBytes = std::size_t(source->width) * 4;
  for (int y = 0; y < source->height; ++y) {
    if (sampler.wants(y)) d.keptRows.push_back(y);
  }
  d.kept.resize(d.keptRows.size() * d.rowBytes);
  d.scratch.resize(d.rowBytes);
  if (!readRows(d, passes)) return failure(d);

  std::vector<unsigned char> rgb(std::size_t(source->width) * 3);
  for (std::size_t slot = 0; slot < d.keptRows.size(); ++slot) {
    composeOverWhite(&d.kept[slot * d.rowBytes], source->width, rgb.data());
    sampler.addRow(d.keptRows[slot], rgb.data());
  }
  return std::move(sampler).take();
}

}  // namespace tb
