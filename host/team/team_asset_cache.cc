/*
 * Keeps thumbnails and asset copies on disk so that a reader finds either the previous file or a
 * complete new one. Writers put the bytes under a random temporary name and rename it into place;
 * readers check what they find and answer nullopt when it does not hold up, so the caller can
 * store the bytes again. Ids, kinds and content keys are checked before they become parts of a
 * path. What is cached is decided by the disk at each call, not by a list in memory.
 */
#include "team/team_asset_cache.h"

#include <cerrno>
#include <set>

#include "products/asset_file_io.h"
#include "support/beneath_root.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/uuid.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// Must stay equal to the name in thumbnailsFolder(): folders are created through that path but
// opened through this constant.
constexpr std::string_view kThumbnails = "thumbnails";

// Empty text passes, so callers have to fix the length themselves.
bool isLowerHex(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The content key as a file name: it comes from the server, so it is checked like any name.
bool isSha256Hex(std::string_view text) { return text.size() == 64 && isLowerHex(text); }

// A name of the form the copies get: a UUID as the desk store makes asset ids, then nothing
// or an extension.
bool isCopyName(std::string_view name) {
  // At exactly 36 characters there is no name[36] to test. Longer names need a dot there: a UUID
  // followed by ".pdf" passes, one followed by "-old.pdf" does not.
  if (name.size() < 36 || (name.size() > 36 && name[36] != '.')) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? name[i] != '-' : !isLowerHex(name.substr(i, 1))) return false;
  }
  return true;
}

// `bytes` as `name` of `folder`, written beside it first and renamed into place. The
// temporary name has a fixed length, so a name near the length limit still works.
Status writeReplacing(const FolderBeneath& folder, const std::string& name, std::string_view bytes) {
  // A fresh UUID for each write keeps two windows storing the same file from sharing one
  // temporary.
  const std::string temporary = ".writing-" + newUuid();
  if (auto written = writeFileBytes(folder, temporary, bytes); !written.ok()) return written;
  if (auto renamed = folder.rename(temporary, name); !renamed.ok()) {
    (void)folder.removeTree(temporary);
    return renamed;
  }
  return {};
}

// Whether the file `name` of `folder` holds exactly `size` bytes whose SHA-256 is `sha256`.
bool holdsContent(const FolderBeneath& folder, const std::string& name, std::int64_t size,
                  std::string_view sha256) {
  auto file = folder.openForReading(name);
  if (!file.ok()) return false;
  Sha256 hash;
  std::int64_t total = 0;
  char buffer[1 << 16];
  for (;;) {
    std::size_t n = std::fread(buffer, 1, sizeof buffer, file->get());
    total += static_cast<std::int64_t>(n);
    // Stops as soon as the file proves too long, so an oversized file is not hashed to its end.
    if (total > size) return false;
    hash.update(std::string_view(buffer, n));
    // A short read means end of file or an error. With 70000 bytes the reads give 65536 and 4464;
    // a file of exactly 65536 needs a second read, which gives 0.
    if (n < sizeof buffer) break;
  }
  // Tells a read error from the end of the file, since both end the loop above.
  if (std::ferror(file->get())) return false;
  return total == size && hash.finishHex() == sha256;
}

bool isWholeJpeg(std::string_view bytes) {
  // Looks only at the start and end markers and decodes nothing, which is enough to notice a file
  // that was cut short. The minimum of 4 bytes keeps the two markers from overlapping and the last
  // substr in range.
  return bytes.size() >= 4 && bytes.substr(0, 2) == "\xFF\xD8" && bytes.substr(bytes.size() - 2) == "\xFF\xD9";
}

}  // namespace

std::string teamAssetCopyName(const ProductAsset& asset) {
  std::string name = asset.id + lowerExtension(fs::path(asset.name));
  return isValidPathSegment(name) ? name : asset.id;
}

Result<TeamAssetCache> TeamAssetCache::open(const fs::path& cache) {
  TeamAssetCache opened(cache);
  for (const fs::path& folder : {opened.thumbnailsFolder(), opened.filesFolder()}) {
    if (auto made = createDirectories(folder, managedFolderPermissions()); !made.ok()) {
      return errorf("create product asset directory: %w", made.error());
    }
  }
  return opened;
}

std::optional<std::string> TeamAssetCache::thumbnail(std::string_view sha256) const {
  if (!isSha256Hex(sha256)) return std::nullopt;
  auto folder = FolderBeneath::open(folder_, kThumbnails);
  if (!folder.ok()) return std::nullopt;
  auto bytes = folder->readFile(std::string(sha256) + ".jpg");
  // A missing, unreadable or damaged thumbnail gives the same answer, because the remedy is the
  // same: storing it again.
  if (!bytes.ok() || !isWholeJpeg(bytes.value())) return std::nullopt;
  return std::move(bytes).value();
}

Status TeamAssetCache::storeThumbnail(std::string_view sha256, std::string_view jpeg) const {
  if (!isSha256Hex(sha256)) return Error{"invalid asset content key"};
  // Made again at each store, since the folder may have been deleted after open() created it.
  if (auto made = createDirectories(thumbnailsFolder(), managedFolderPermissions()); !made.ok()) {
    return made;
  }
  auto folder = FolderBeneath::open(folder_, kThumbnails);
  if (!folder.ok()) return folder.error();
  return writeReplacing(folder.value(), std::string(sha256) + ".jpg", jpeg);
}

Status TeamAssetCache::removeThumbnail(std::string_view sha256) const {
  if (!isSha256Hex(sha256)) return Error{"invalid asset content key"};
  bool missing = false;
  auto folder = FolderBeneath::open(folder_, kThumbnails, &missing);
  // Without the folder there can be no thumbnail, so that counts as removed; other failures to
  // open it are reported.
  if (!folder.ok()) return missing ? okStatus() : Status(folder.error());
  return folder->removeTree(std::string(sha256) + ".jpg");
}

fs::path TeamAssetCache::copyPath(const ProductAsset& asset) const {
  // The empty path doubles as the validity test: verifiedCopy and removeCopy check it before they
  // join the product id and kind into a folder to open.
  if (!isValidPathSegment(asset.productId) || !isValidPathSegment(asset.kind)) return {};
  return filesFolder() / asset.productId / asset.kind / teamAssetCopyName(asset);
}

Result<std::optional<fs::path>> TeamAssetCache::verifiedCopy(const TeamAsset& stored) const {
  const ProductAsset& asset = stored.asset;
  if (copyPath(asset).empty()) return Error{"invalid managed asset path"};
  bool missing = false;
  auto folder = FolderBeneath::open(filesFolder(), fs::path(asset.productId) / asset.kind, &missing);
  // A folder that cannot be opened is made again by writeCopy, or reported there.
  if (!folder.ok()) return std::optional<fs::path>{};
  const std::string name = teamAssetCopyName(asset);
  // Reads and hashes the whole file on each call, so a copy edited by another program is not
  // handed out as the server's content.
  if (!holdsContent(folder.value(), name, asset.size, stored.sha256)) return std::optional<fs::path>{};
  return std::optional<fs::path>{folder->path() / name};
}

Result<fs::path> TeamAssetCache::writeCopy(const TeamAsset& stored, std::string_view bytes) const {
  const ProductAsset& asset = stored.asset;
  auto folder = files_.prepareAssetDirectory(asset.productId, asset.kind);
  if (!folder.ok()) return folder.error();
  const std::string name = teamAssetCopyName(asset);
  // The bytes are not compared with stored.sha256 here; a mismatch shows at the next verifiedCopy,
  // which then returns nullopt.
  if (auto written = writeReplacing(folder.value(), name, bytes); !written.ok()) {
    return errorf("write product asset copy: %w", written.error());
  }
  return folder->path() / name;
}

Status TeamAssetCache::removeCopy(const ProductAsset& asset) const {
  if (copyPath(asset).empty()) return Error{"invalid managed asset path"};
  bool missing = false;
  auto folder = FolderBeneath::open(filesFolder(), fs::path(asset.productId) / asset.kind, &missing);
  if (!folder.ok()) return missing ? okStatus() : Status(folder.error());
  return folder->removeTree(teamAssetCopyName(asset));
}

void TeamAssetCache::removeStaleCopies(const std::string& productId,
                                       const std::vector<TeamAsset>& current) const {
  if (!isValidPathSegment(productId)) return;
  // Keyed by kind as well as name, so a copy left in its former kind folder goes once the asset
  // has another kind.
  std::set<std::pair<std::string, std::string>> kept;  // kind, name
  for (const TeamAsset& stored : current) kept.emplace(stored.asset.kind, teamAssetCopyName(stored.asset));
  for (const std::string& kind : productAssetKinds()) {
    auto folder = FolderBeneath::open(filesFolder(), fs::path(productId) / kind);
    if (!folder.ok()) continue;
    std::error_code ec;
    // Names from the listing are removed through the open folder, never through the path.
    for (auto it = fs::directory_iterator(folder->path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code typeError;
      // Temporaries of a write in progress start with a dot, so they fail the name test and
      // survive. The symlink test is needed because is_regular_file follows links. An entry whose
      // type cannot be read is not regular and stays too.
      if (!isCopyName(name) || kept.count({kind, name}) > 0 || !it->is_regular_file(typeError) ||
          it->is_symlink(typeError)) {
        continue;
      }
      (void)folder->removeTree(name);
    }
  }
}

Result<fs::path> TeamAssetCache::productFolder(const std::string& productId) const {
  return files_.prepareProductFolder(productId);
}

Status TeamAssetCache::removeProductFolder(const std::string& productId) const {
  return files_.removeProductFolder(productId);
}

}  // namespace tb
