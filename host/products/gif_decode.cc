// GIF through giflib's record reader: only the first frame is decoded, drawn on a white
// logical screen; its transparent colour and pixels outside its colour table stay white.

#include <array>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "products/image_decoders.h"

namespace tb {

namespace {

// DGifCloseFile frees giflib's own state and leaves the FILE open, since giflib was handed only a
// read callback; the caller still owns the stream.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// giflib compares the returned count with the one it asked for, so a short read at the end of the
// file comes back as a GIF_ERROR from the running call.
int readFromFile(GifFileType* gif, GifByteType* out, int count) {
  return static_cast<int>(std::fread(out, 1, count, static_cast<std::FILE*>(gif->UserData)));
}

// GifErrorString gives null for codes it doesn't know, and a std::string must not be built from
// null.
Error failure(int code) {
  const char* text = GifErrorString(code);
  return Error{std::string("image: GIF: ") + (text != nullptr ? text : "decoding failed")};
}

// The transparent index a graphic control block names, or -1; the block's rest is skipped.
Result<int> readExtension(GifFileType* gif, int transparent) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return failure(gif->Error);
  // The first byte of a giflib block is its length, so block[0] >= 4 guarantees that the flags in
  // block[1] and the index in block[4] exist.
  if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
    // A control block without the transparency flag resets an index from an earlier one; other
    // extensions keep the value passed in.
    transparent = (block[1] & 0x01) != 0 ? block[4] : -1;
  }
  // The remaining sub-blocks must be drained up to the null one, or the next DGifGetRecordType
  // would start in the middle of this extension.
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return failure(gif->Error);
  }
  return transparent;
}

// The screen rows of a frame's lines in the order they are stored.
std::vector<int> frameRowOrder(const GifImageDesc& frame) {
  std::vector<int> rows;
  rows.reserve(frame.Height);
  if (!frame.Interlace) {
    for (int y = 0; y < frame.Height; ++y) rows.push_back(frame.Top + y);
    return rows;
  }
  // Start and step of the four interlace passes. A frame of height 10 at Top 0 is stored as rows
  // 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  constexpr std::array<std::array<int, 2>, 4> passes{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
  for (auto [start, step] : passes) {
    for (int y = start; y < frame.Height; y += step) rows.push_back(frame.Top + y);
  }
  return rows;
}

Result<RgbImage> readFrame(GifFileType* gif, int transparent, ThumbnailSampler& sampler) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return failure(gif->Error);
  const GifImageDesc& frame = gif->Image;
  // The frame states its own size, apart from the logical screen's, and the line buffer and row
  // list below are sized from it.
  if (auto size = allowedSourceSize(frame.Width, frame.Height); !size.ok()) return size.error();
  // A frame's own colour table takes precedence over the global one.
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  if (colours == nullptr) return Error{"image: GIF: no colour table"};

  const int screenWidth = gif->SWidth;
  std::vector<GifPixelType> line(frame.Width);
  std::vector<unsigned char> rgb(std::size_t(screenWidth) * 3);
  for (int row : frameRowOrder(frame)) {
    // The compressed pixels are one continuous stream, so a line is decoded even when the sampler
    // has no use for its row.
    if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR) return failure(gif->Error);
    if (!sampler.wants(row)) continue;
    // One buffer serves all rows; refilling it with white covers the area beside the frame and
    // each pixel skipped below.
    std::fill(rgb.begin(), rgb.end(), 0xFF);
    // Pixels beyond the right edge are dropped: with Left 90 and a screen 100 wide, only x 0 to 9
    // are drawn.
    for (int x = 0; x < frame.Width && frame.Left + x < screenWidth; ++x) {
      const int index = line[x];
      if (index == transparent || index >= colours->ColorCount) continue;
      const GifColorType& colour = colours->Colors[index];
      unsigned char* to = &rgb[std::size_t(frame.Left + x) * 3];
      to[0] = colour.Red;
      to[1] = colour.Green;
      to[2] = colour.Blue;
    }
    sampler.addRow(row, rgb.data());
  }
  return std::move(sampler).take();
}

}  // namespace

Result<RgbImage> decodeGifThumbnail(std::FILE* file) {
  int error = 0;
  GifFile gif(DGifOpen(file, readFromFile, &error));
  if (gif == nullptr) return failure(error);
  auto screen = allowedSourceSize(gif->SWidth, gif->SHeight);
  if (!screen.ok()) return screen.error();
  ThumbnailSampler sampler(*screen, thumbnailSize(*screen));
  int transparent = -1;
  // Extensions come before the image they apply to, so the index is carried from record to record
  // until the first image ends the loop.
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return failure(gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) return readFrame(gif.get(), transparent, sampler);
    if (type == TERMINATE_RECORD_TYPE) return Error{"image: GIF: no image"};
    if (type == EXTENSION_RECORD_TYPE) {
      auto read = readExtension(gif.get(), transparent);
      if (!read.ok()) return read.error();
      transparent = *read;
    }
  }
}

}  // namespace tb
