#pragma once
// Files on this desk made from asset bytes kept on the team server:
// - thumbnails by content, <cache>/thumbnails/<sha256>.jpg, shared by every asset with those
//   bytes;
// - copies of asset files for the programs that need a path (opening, the clipboard, the file
//   manager), laid out as the desk store lays out its managed folder:
//   <cache>/files/<product id>/<kind>/<asset id><lower-cased extension of its name>.
// Every file is written under a temporary name beside its place and then renamed into it, so
// another window never reads half a file, and always through its folder opened beneath the
// cache (managed_paths.h, beneath_root.h): an id or a link cannot lead outside.
// Nothing here is the only copy of anything: a file that is missing, damaged or changed is
// written again from the server's bytes.
// Thread safety: safe for concurrent use, also by several processes on one cache.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "products/product_records.h"
#include "storage/managed_paths.h"
#include "support/result.h"

namespace tb {

// An asset row of the team server with the key of its bytes.
struct TeamAsset {
  ProductAsset asset;
  std::string sha256;  // lower-case hex
};

class TeamAssetCache {
 public:
  // Creates <cache>, its thumbnails folder and its files folder when missing (0755). Error:
  // "create product asset directory: %w".
  static Result<TeamAssetCache> open(const std::filesystem::path& cache);

  // The cached thumbnail of the content `sha256`; nullopt when it is missing or is no whole
  // JPEG (cut short, damaged, unreadable).
  std::optional<std::string> thumbnail(std::string_view sha256) const;
  Status storeThumbnail(std::string_view sha256, std::string_view jpeg) const;
  // A missing thumbnail counts as removed.
  Status removeThumbnail(std::string_view sha256) const;

  // The copy of `asset` when it is there and holds exactly the bytes of its content.
  Result<std::optional<std::filesystem::path>> verifiedCopy(const TeamAsset& asset) const;
  // Writes (or replaces) the copy of `asset` with `bytes`. Errors: "invalid managed asset
  // path" for ids and kinds that are no path segment, "create product asset category: %w",
  // "write product asset copy: %w".
  Result<std::filesystem::path> writeCopy(const TeamAsset& asset, std::string_view bytes) const;
  // Removes the copy of `asset`; a missing one counts as removed.
  Status removeCopy(const ProductAsset& asset) const;
  // Removes, in the product's kind folders, the copies of assets that are not in `current`
  // (deleted meanwhile, on this desk or another). Only names of the copies' form (a UUID then
  // an optional extension) are removed, so a file the user put there stays.
  void removeStaleCopies(const std::string& productId, const std::vector<TeamAsset>& current) const;

  // <cache>/files/<product id>, created when missing. Errors: "invalid product id",
  // "create product material folder: %w".
  Result<std::filesystem::path> productFolder(const std::string& productId) const;
  // Removes the product's copies folder with everything in it.
  Status removeProductFolder(const std::string& productId) const;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path thumbnailsFolder() const { return folder_ / "thumbnails"; }
  const std::filesystem::path& filesFolder() const { return files_.managed(); }
  // Where the copy of `asset` lives (whether it is there or not); empty when its ids or kind
  // are no path segments.
  std::filesystem::path copyPath(const ProductAsset& asset) const;

 private:
  explicit TeamAssetCache(std::filesystem::path folder)
      : folder_(std::move(folder)), files_(folder_ / "files") {}

  std::filesystem::path folder_;
  ManagedRoots files_;  // "files" is no managed root's usual name, so it has no legacy root
};

// The name of the copy of `asset` in its kind folder: the asset id followed by the
// lower-cased extension of its name, or the id alone when that would be no path segment.
std::string teamAssetCopyName(const ProductAsset& asset);

}  // namespace tb
