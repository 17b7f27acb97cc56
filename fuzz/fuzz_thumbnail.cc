// Hostile image files through the whole thumbnail path: the header check, the JPEG, PNG and
// GIF decoders, sampling, and the encoder whose output must decode again at the same size.
// Input: the bytes of the file.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "products/image_decode.h"
#include "products/jpeg_encode.h"

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File fileOf(const void* data, std::size_t size) {
  File file(fmemopen(const_cast<void*>(data), size, "rb"), &std::fclose);
  if (file == nullptr) std::abort();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;  // fmemopen refuses an empty buffer
  File file = fileOf(data, size);
  (void)tb::statedImageSize(file.get());
  auto image = tb::decodeThumbnail(file.get());
  if (!image.ok()) {
    if (image.error().message.empty()) std::abort();
    return 0;
  }
  // Never empty, never beyond the box, one RGB triple per pixel.
  const tb::PixelSize box = image->size;
  if (box.width < 1 || box.height < 1 || box.width > tb::thumbnailMaxWidth ||
      box.height > tb::thumbnailMaxHeight ||
      image->pixels.size() != std::size_t(box.width) * box.height * 3) {
    std::abort();
  }
  auto jpeg = tb::encodeJpeg(*image, 78);
  if (!jpeg.ok()) std::abort();
  File encoded = fileOf(jpeg->data(), jpeg->size());
  auto again = tb::decodeThumbnail(encoded.get());
  if (!again.ok() || again->size.width != box.width || again->size.height != box.height) {
    std::abort();
  }
  return 0;
}
