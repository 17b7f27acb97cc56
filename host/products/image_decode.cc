/*
 * Reads the first bytes of an image to tell its format and stated size, then passes the file to
 * the decoder for that format. readHeader does this for all three public functions and rewinds the
 * file, so that a decoder starts at byte 0. The stated size is checked before decodeThumbnail
 * calls a decoder; when the header gives no size, statedImageSize fails, while decodeThumbnail
 * leaves the verdict to the decoder.
 */
#include "products/image_decode.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "products/image_decoders.h"

namespace tb {

namespace {

enum class ImageFormat { unknown, jpeg, png, gif };

struct Header {
  ImageFormat format = ImageFormat::unknown;
  std::optional<std::pair<std::int64_t, std::int64_t>> size;  // width, height
};

// Reads `count` bytes at the file's position; false at the end of the file.
bool readExact(std::FILE* file, unsigned char* out, std::size_t count) {
  return std::fread(out, 1, count, file) == count;
}

std::uint32_t bigEndian(const unsigned char* p, int bytes) {
  std::uint32_t out = 0;
  for (int i = 0; i < bytes; ++i) out = (out << 8) | p[i];
  return out;
}

// 0xC0 to 0xCF are frame headers except 0xC4 (Huffman tables), 0xC8 (reserved) and 0xCC
// (arithmetic coding conditioning), whose segments hold no size.
bool isFrameMarker(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// The frame size of a JPEG: the segments before the frame header are skipped, not read.
std::optional<std::pair<std::int64_t, std::int64_t>> jpegFrameSize(std::FILE* file) {
  unsigned char segment[4];
  while (readExact(file, segment, 2)) {
    if (segment[0] != 0xFF) return std::nullopt;
    if (segment[1] == 0xFF) {  // fill byte
      // Steps back one byte so that this 0xFF can be the first byte of the next pair read.
      std::fseek(file, -1, SEEK_CUR);
      continue;
    }
    if (!readExact(file, segment + 2, 2)) return std::nullopt;
    long length = static_cast<long>(bigEndian(segment + 2, 2));
    // The length counts its own two bytes; a smaller value would make the seek below go backwards
    // and could read the same bytes for ever.
    if (length < 2) return std::nullopt;
    if (isFrameMarker(segment[1])) {
      unsigned char frame[5];
      if (!readExact(file, frame, 5)) return std::nullopt;
      // After the precision byte come height, then width: 00 F0 01 40 is 240 high and 320 wide,
      // returned as (320, 240).
      return std::make_pair(std::int64_t(bigEndian(frame + 3, 2)),
                            std::int64_t(bigEndian(frame + 1, 2)));
    }
    // Seeking past the end of the file can succeed; the next read then fails and ends the loop.
    if (std::fseek(file, length - 2, SEEK_CUR) != 0) return std::nullopt;
  }
  return std::nullopt;
}

// The format by its signature, and the size its header states (nullopt when cut short).
Header readHeader(std::FILE* file) {
  unsigned char head[24] = {};
  std::size_t n = std::fread(head, 1, sizeof head, file);
  Header header;
  if (n >= 8 && std::memcmp(head, "\x89PNG\r\n\x1A\n", 8) == 0) {
    header.format = ImageFormat::png;
    if (n >= 24 && std::memcmp(head + 12, "IHDR", 4) == 0) {
      header.size = std::make_pair(std::int64_t(bigEndian(head + 16, 4)),
                                   std::int64_t(bigEndian(head + 20, 4)));
    }
  } else if (n >= 6 &&
             (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)) {
    header.format = ImageFormat::gif;
    if (n >= 10) {
      // GIF stores its sizes low byte first: 40 01 is 0x40 | 0x01 << 8 = 320.
      header.size = std::make_pair(std::int64_t(head[6] | head[7] << 8),
                                   std::int64_t(head[8] | head[9] << 8));
    }
  } else if (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
    header.format = ImageFormat::jpeg;
    // Back to just after the first marker, so that the 0xFF at offset 2 starts the first segment.
    std::fseek(file, 2, SEEK_SET);
    header.size = jpegFrameSize(file);
  }
  // Also clears the end-of-file flag that a file shorter than 24 bytes sets.
  std::rewind(file);
  return header;
}

// Refuses a stated size above the limit; a header cut short is left to the decoder.
Status checkStatedSize(const Header& header) {
  if (!header.size) return {};
  auto allowed = allowedSourceSize(header.size->first, header.size->second);
  if (!allowed.ok()) return allowed.error();
  return {};
}

}  // namespace

Result<PixelSize> statedImageSize(std::FILE* file) {
  Header header = readHeader(file);
  if (header.format == ImageFormat::unknown) return Error{"image: unknown image type"};
  if (!header.size) return Error{"image: the header is cut short"};
  return allowedSourceSize(header.size->first, header.size->second);
}

Result<RgbImage> decodeThumbnail(std::FILE* file) {
  Header header = readHeader(file);
  if (auto checked = checkStatedSize(header); !checked.ok()) return checked.error();
  switch (header.format) {
    case ImageFormat::jpeg:
      return decodeJpegThumbnail(file);
    case ImageFormat::png:
      return decodePngThumbnail(file);
    case ImageFormat::gif:
      return decodeGifThumbnail(file);
    case ImageFormat::unknown:
      break;
  }
  return Error{"image: unknown image type"};
}

Result<ImageOrientation> statedOrientation(std::FILE* file) {
  switch (readHeader(file).format) {
    case ImageFormat::jpeg:
      return readJpegOrientation(file);
    case ImageFormat::png:
    case ImageFormat::gif:
      return 1;
    case ImageFormat::unknown:
      break;
  }
  return Error{"image: unknown image type"};
}

}  // namespace tb
