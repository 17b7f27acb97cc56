/*
 * Joins opening, decoding, JPEG encoding and writing into thumbnails, passing on unchanged the
 * error of the first step that fails.
 */
#include "products/image_thumbnail.h"

#include "products/asset_file_io.h"
#include "products/image_decode.h"
#include "products/jpeg_encode.h"

namespace tb {

namespace fs = std::filesystem;

Result<PixelSize> readImageSize(const fs::path& source) {
  auto file = openFile(source, "rb");
  if (!file.ok()) return file.error();
  return statedImageSize(file->get());
}

Result<std::string> thumbnailJpeg(std::FILE* file) {
  auto image = decodeThumbnail(file);
  if (!image.ok()) return image.error();
  return encodeJpeg(image.value(), thumbnailJpegQuality);
}

Status writeThumbnail(const FolderBeneath& folder, std::string_view source,
                      std::string_view thumbnail) {
  auto file = folder.openForReading(source);
  if (!file.ok()) return file.error();
  auto jpeg = thumbnailJpeg(file->get());
  if (!jpeg.ok()) return jpeg.error();
  // The JPEG is complete in memory by now, so a failed decoding or encoding returns before the
  // target is created or truncated.
  return writeFileBytes(folder, thumbnail, jpeg.value());
}

}  // namespace tb
