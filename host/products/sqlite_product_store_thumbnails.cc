// Thumbnails of earlier versions: they were written as a photo is stored, so a photo taken
// with the phone turned shows on its side. Once per database, the thumbnails of JPEGs whose
// EXIF orientation turns them are removed; the next read writes them upright. Only headers
// are read, so the pass costs a small read per photo and no decoding.
#include <cerrno>
#include <cstdio>
#include <optional>

#include "products/image_decode.h"
#include "products/sqlite_product_store.h"
#include "storage/store_metadata.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMetadataTable = "product_metadata";
constexpr std::string_view kVersionKey = "thumbnail_orientation_version";
// 1: thumbnails stand upright as the photo's EXIF orientation says.
constexpr std::int64_t kThumbnailVersion = 1;

// Removes the thumbnail beside the managed file `name` when `name` is a JPEG that the
// thumbnail writer now turns. A missing file or thumbnail, and a file no decoder reads
// (whose thumbnail could not be written again), are left as they are.
Status removeTurnedThumbnail(const FolderBeneath& folder, const std::string& name) {
  const std::string thumbnail = thumbnailPathFor(name).string();
  auto hasThumbnail = folder.contains(thumbnail);
  if (!hasThumbnail.ok()) return hasThumbnail.error();
  auto hasFile = folder.contains(name);
  if (!hasFile.ok()) return hasFile.error();
  if (!*hasThumbnail || !*hasFile) return {};
  auto file = folder.openForReading(name);
  if (!file.ok()) return file.error();
  errno = 0;
  auto orientation = statedOrientation(file->get());
  if (std::ferror(file->get())) return pathError("read", folder.path() / name, errno);
  if (!orientation.ok() || *orientation == 1) return {};
  return folder.removeTree(thumbnail);
}

}  // namespace

Status SqliteProductStore::removeTurnedThumbnails() {
  auto stored = readMetadataVersion(db_, kMetadataTable, kVersionKey);
  if (!stored.ok()) return stored.error();
  if (*stored >= kThumbnailVersion) return {};
  // By path, so the assets of one folder come together and it is opened once.
  auto assets = queryAssets("WHERE substr(mime_type, 1, 6) = 'image/' ORDER BY managed_path", nullptr);
  if (!assets.ok()) return assets.error();
  Status pass;  // the first failure; the other photos still get their turn
  auto failed = [&pass](Status status) {
    if (pass.ok() && !status.ok()) pass = std::move(status);
  };
  fs::path folderPath;
  std::optional<FolderBeneath> folder;
  for (const auto& asset : assets.value()) {
    const fs::path managed = asset.managedPath;
    if (managed.parent_path() != folderPath) {
      folderPath = managed.parent_path();
      folder.reset();
      // A row pointing outside the managed folders names nothing of ours.
      auto located = roots_.locate(folderPath);
      if (!located) continue;
      bool missing = false;
      auto opened = FolderBeneath::open(located->root, located->relative, &missing);
      if (opened.ok()) {
        folder.emplace(std::move(opened).value());
      } else if (!missing) {
        failed(opened.error());
      }
    }
    if (folder) failed(removeTurnedThumbnail(*folder, managed.filename().string()));
  }
  if (!pass.ok()) return pass;
  return saveMetadataVersion(db_, kMetadataTable, kVersionKey, kThumbnailVersion);
}

}  // namespace tb
