#pragma once
// The seam of the product store: what the bound operations ask of every implementation
// (SQLite with a managed asset folder on this desk, PostgreSQL on the team server with the
// asset bytes in the database and copies on the desk). Products, their attached files
// (assets) and the thumbnails of image assets.
// Ids that break the record-id rule (support/record_id.h) are refused by every operation with
// "invalid product id: <why>" (or "invalid product asset id").
// Thread safety: implementations are safe for concurrent use once opened.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop_open.h"
#include "products/product_records.h"
#include "support/result.h"

namespace tb {

class ProductStore {
 public:
  virtual ~ProductStore() = default;

  // Every product, latest save first (then by id), each with its assets.
  virtual Result<std::vector<ProductRecord>> list() = 0;
  // Fills defaults, replaces `assets` by the stored asset rows and writes the record.
  virtual Result<ProductRecord> save(ProductRecord record) = 0;
  // Removes the product and its assets; an unknown id succeeds.
  virtual Status remove(const std::string& productId) = 0;
  // Later calls fail. Closing twice is harmless.
  virtual void close() = 0;

  // ---- Asset files ----
  // Stores copies of the files as assets of the product, all or nothing.
  virtual Result<std::vector<ProductAsset>> importFiles(const std::string& productId,
                                                        const std::string& kind,
                                                        const std::vector<std::string>& paths) = 0;
  virtual Status deleteAsset(const std::string& productId, const std::string& assetId) = 0;
  // "data:<media type>;base64,..." of the whole file.
  virtual Result<std::string> readAssetData(const std::string& assetId) = 0;
  // "data:image/jpeg;base64,..." of the thumbnail, made first when missing.
  virtual Result<std::string> readAssetThumbnail(const std::string& assetId) = 0;
  // Starts `opener` with a file on this desk holding the asset, not waiting for it.
  virtual Status openAsset(const std::string& assetId, const DesktopOpener& opener) = 0;
  // A folder on this desk holding the product's files, created when missing.
  virtual Result<std::filesystem::path> productAssetFolder(const std::string& productId) = 0;
  // Files on this desk holding the assets, in the order of the ids; each exists.
  virtual Result<std::vector<std::string>> resolveAssetPaths(const std::vector<std::string>& assetIds) = 0;
};

}  // namespace tb
