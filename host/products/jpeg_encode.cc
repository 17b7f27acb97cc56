/*
 * Compresses an RGB raster into a JPEG held in memory. The library's state lives in an Encoding
 * owned by encodeJpeg, outside the function that calls setjmp, so its destructor runs normally
 * after a library failure has jumped back into compress.
 */
#include "products/jpeg_encode.h"

#include <cstdlib>

#include "products/jpeg_error_trap.h"

namespace tb {

namespace {

struct Encoding {
  jpeg::ErrorTrap trap{};
  jpeg_compress_struct info{};
  unsigned char* buffer = nullptr;  // the library's, grown as it writes
  unsigned long size = 0;
  ~Encoding() {
    jpeg_destroy_compress(&info);
    std::free(buffer);
  }
};

// setjmp first, then only the library and trivially destructible locals.
bool compress(Encoding& e, const RgbImage& image, int quality) {
  e.info.err = jpeg::installErrorTrap(e.trap, false);
  if (setjmp(e.trap.jump)) return false;
  jpeg_create_compress(&e.info);
  jpeg_mem_dest(&e.info, &e.buffer, &e.size);
  e.info.image_width = static_cast<JDIMENSION>(image.size.width);
  e.info.image_height = static_cast<JDIMENSION>(image.size.height);
  e.info.input_components = 3;
  e.info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&e.info);
  // TRUE limits the quantisation values to 255, which baseline JPEG requires.
  jpeg_set_quality(&e.info, quality, TRUE);
  e.info.optimize_coding = TRUE;
  jpeg_start_compress(&e.info, TRUE);
  const std::size_t stride = std::size_t(image.size.width) * 3;
  // The library advances next_scanline with each row written.
  while (e.info.next_scanline < e.info.image_height) {
    // The cast only satisfies the library's non-const signature; the rows are read, not changed.
    auto* row = reinterpret_cast<JSAMPLE*>(
        const_cast<char*>(image.pixels.data() + e.info.next_scanline * stride));
    jpeg_write_scanlines(&e.info, &row, 1);
  }
  // Flushes the last data and sets buffer and size to their final values.
  jpeg_finish_compress(&e.info);
  return true;
}

}  // namespace

Result<std::string> encodeJpeg(const RgbImage& image, int quality) {
  // Rows are addressed by pointer arithmetic, so the pixel string must match the size exactly: 320
  // × 240 needs 230,400 bytes.
  if (image.size.width <= 0 || image.size.height <= 0 ||
      image.pixels.size() != std::size_t(image.size.width) * image.size.height * 3) {
    return Error{"jpeg: encoding failed: no pixels"};
  }
  Encoding e;
  if (!compress(e, image, quality)) {
    return Error{std::string("jpeg: encoding failed: ") + e.trap.message};
  }
  // The bytes are copied here, before the destructor of Encoding frees the buffer.
  return std::string(reinterpret_cast<const char*>(e.buffer), e.size);
}

}  // namespace tb
