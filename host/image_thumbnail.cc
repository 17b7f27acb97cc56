/*
 * Turns a JPEG, PNG or GIF file into a small JPEG and reads image sizes. writeThumbnail checks the
 * header, decodes to RGB, scales, encodes and writes, stopping at the first error; readImageSize
 * ends after the header check. That check comes first so that an image stated as too large is
 * refused before memory for its pixels is taken. Header check and decoder share one open file, so
 * each step must leave it at the start for the next.
 */
#include "image_thumbnail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "asset_file_io.h"

// The decoder reads only the three formats we promise; the rest would be a surprise.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_GIF
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace tb {

namespace fs = std::filesystem;

namespace {

// stb keeps only the latest reason, so call this directly after the failure, before another stb
// call.
Error decoderError() {
  const char* reason = stbi_failure_reason();
  return Error{std::string("image: ") + (reason != nullptr ? reason : "decoding failed")};
}

// Reads `count` bytes at the file's position; false at the end of the file.
bool readExact(std::FILE* file, unsigned char* out, std::size_t count) {
  return std::fread(out, 1, count, file) == count;
}

// Most significant byte first: 0x01 0x2C gives 300. Up to four bytes fit.
std::uint32_t bigEndian(const unsigned char* p, int bytes) {
  std::uint32_t out = 0;
  for (int i = 0; i < bytes; ++i) out = (out << 8) | p[i];
  return out;
}

// Start-of-frame markers fill this range except for three codes, which JPEG uses for Huffman
// tables, a reserved extension and arithmetic-coding settings.
bool isFrameMarker(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The frame size of a JPEG: the segments before the frame header are skipped, not read.
std::optional<std::pair<std::int64_t, std::int64_t>> jpegFrameSize(std::FILE* file) {
  // Expects the file just behind the two-byte start marker. Giving up with nullopt is not an error
  // in itself; headerSize then relies on the decoder.
  unsigned char segment[4];
  while (readExact(file, segment, 2)) {
    if (segment[0] != 0xFF) return std::nullopt;
    if (segment[1] == 0xFF) {  // fill byte
      // Steps back one byte, since the second 0xFF may itself begin the next marker.
      std::fseek(file, -1, SEEK_CUR);
      continue;
    }
    if (!readExact(file, segment + 2, 2)) return std::nullopt;
    long length = static_cast<long>(bigEndian(segment + 2, 2));
    // The length counts its own two bytes, so a smaller value is invalid and would make the skip
    // below go backwards. A length of 16 leaves 14 bytes to skip.
    if (length < 2) return std::nullopt;
    if (isFrameMarker(segment[1])) {
      // One byte of sample precision, then height, then width; the pair is returned with width
      // first.
      unsigned char frame[5];
      if (!readExact(file, frame, 5)) return std::nullopt;
      return std::make_pair(std::int64_t(bigEndian(frame + 3, 2)),
                            std::int64_t(bigEndian(frame + 1, 2)));
    }
    if (std::fseek(file, length - 2, SEEK_CUR) != 0) return std::nullopt;
  }
  return std::nullopt;
}

// Width and height as the header of a JPEG, PNG or GIF states them; nullopt for anything else
// (the decoder then names the problem).
std::optional<std::pair<std::int64_t, std::int64_t>> statedSize(std::FILE* file) {
  // 24 bytes reach just to the end of the height in a PNG header. Shorter files are still tried as
  // GIF or JPEG, as each branch checks n for itself.
  unsigned char head[24] = {};
  std::size_t n = std::fread(head, 1, sizeof head, file);
  std::optional<std::pair<std::int64_t, std::int64_t>> size;
  if (n >= 24 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0 &&
      std::memcmp(head + 12, "IHDR", 4) == 0) {
    size = std::make_pair(std::int64_t(bigEndian(head + 16, 4)),
                          std::int64_t(bigEndian(head + 20, 4)));
  } else if (n >= 10 &&
             (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
    // GIF stores the low byte first, so 0x2C 0x01 is 300.
    size =
        std::make_pair(std::int64_t(head[6] | head[7] << 8), std::int64_t(head[8] | head[9] << 8));
  } else if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    // Goes back to just behind the start marker, where jpegFrameSize begins.
    std::fseek(file, 2, SEEK_SET);
    size = jpegFrameSize(file);
  }
  // The decoder must see the file from its first byte. Rewinding also clears the end-of-file state
  // a short file leaves behind.
  std::rewind(file);
  return size;
}

// Checks the stated size before anything is decoded; the decoder's own header check follows
// and names formats it cannot read.
Result<PixelSize> headerSize(std::FILE* file) {
  auto stated = statedSize(file);
  if (stated && (stated->first <= 0 || stated->second <= 0 ||
                 stated->first * stated->second > thumbnailMaxSourcePixels)) {
    return Error{"image is too large for thumbnail generation"};
  }
  int width = 0, height = 0, channels = 0;
  // stb puts the file position back after reading the header, so decodeRgb can follow on the same
  // file.
  if (stbi_info_from_file(file, &width, &height, &channels) == 0) return decoderError();
  // Widened before multiplying: 50000 by 50000 is 2,500,000,000, too much for a 32-bit int.
  if (width <= 0 || height <= 0 ||
      static_cast<std::int64_t>(width) * height > thumbnailMaxSourcePixels) {
    return Error{"image is too large for thumbnail generation"};
  }
  return PixelSize{width, height};
}

// The decoder's own buffer, scaled from directly: a copy of 108 MB would cost more than the
// scaling itself.
struct DecodedImage {
  PixelSize size;
  // The pixels come from stb's allocator and must go back through stbi_image_free.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, &stbi_image_free};
};

Result<DecodedImage> decodeRgb(std::FILE* file) {
  DecodedImage image;
  int channels = 0;
  // The final 3 asks for RGB whatever the file holds, so grey images are expanded and transparency
  // is dropped; channels only receives the file's own count.
  image.pixels.reset(stbi_load_from_file(file, &image.size.width, &image.size.height, &channels, 3));
  if (image.pixels == nullptr) return decoderError();
  if (image.size.width <= 0 || image.size.height <= 0) return Error{"invalid image dimensions"};
  return image;
}

// stb delivers the JPEG in pieces, which are joined here in order.
void appendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

Result<std::string> encodeJpeg(const RgbImage& image) {
  std::string out;
  if (stbi_write_jpg_to_func(appendBytes, &out, image.size.width, image.size.height, 3,
                             image.pixels.data(), thumbnailJpegQuality) == 0) {
    return Error{"jpeg: encoding failed"};
  }
  return out;
}

}  // namespace

// Both source sides must be above zero, as they are divisors. The tighter limit decides: a source
// four times too wide and twice too high gets scale 0.25. The 1.0 keeps small images from being
// enlarged.
PixelSize thumbnailSize(PixelSize source) {
  double scale = std::min(
      {double(thumbnailMaxWidth) / source.width, double(thumbnailMaxHeight) / source.height, 1.0});
  int width = std::max(1, static_cast<int>(source.width * scale));
  // At scale 0.25 a height of 3 gives 0.75, which is cut to 0 and raised to 1, so a very flat
  // image still has a row.
  int height = std::max(1, static_cast<int>(source.height * scale));
  return {width, height};
}

RgbImage scaleNearest(RgbView source, PixelSize target) {
  RgbImage out{target, std::string(std::size_t(target.width) * target.height * 3, '\0')};
  std::vector<std::size_t> columns(target.width);
  for (int x = 0; x < target.width; ++x) {
    // Byte offsets, worked out once and used for each row. From width 10 to width 4, the columns
    // are 0, 2, 5 and 7, so the offsets are 0, 6, 15 and 21. x stays below the target width, so
    // the source column stays in range.
    columns[x] = std::size_t(std::int64_t(x) * source.size.width / target.width) * 3;
  }
  char* to = out.pixels.data();
  for (int y = 0; y < target.height; ++y) {
    std::size_t row = std::size_t(std::int64_t(y) * source.size.height / target.height);
    // Assumes rows packed without padding, three bytes a pixel, as stb delivers them.
    const unsigned char* from = source.pixels + row * source.size.width * 3;
    for (int x = 0; x < target.width; ++x, to += 3) std::copy_n(from + columns[x], 3, to);
  }
  return out;
}

Result<PixelSize> readImageSize(const fs::path& source) {
  auto file = openFile(source, "rb");
  if (!file.ok()) return file.error();
  return headerSize(file->get());
}

Status writeThumbnail(const fs::path& source, const fs::path& thumbnail) {
  auto file = openFile(source, "rb");
  if (!file.ok()) return file.error();
  auto size = headerSize(file->get());
  if (!size.ok()) return size.error();
  auto image = decodeRgb(file->get());
  if (!image.ok()) return image.error();
  // Only borrows the pixels, so image must live until scaling is done.
  RgbView view{image->size, image->pixels.get()};
  auto jpeg = encodeJpeg(scaleNearest(view, thumbnailSize(image->size)));
  if (!jpeg.ok()) return jpeg.error();
  // Reached only with a complete JPEG in memory, so a failed decode or encode leaves an existing
  // thumbnail untouched.
  return writeFileBytes(thumbnail, jpeg.value());
}

}  // namespace tb
