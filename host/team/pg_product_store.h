#pragma once
// The product store on the team server (the seam: products/product_store.h): products, their
// asset rows and the asset bytes in the tenant's schema (team_product_tables.cc), the bytes
// kept once per content (SHA-256) however many assets carry them. Thumbnails and the copies
// of asset files that desktop programs need are kept on this desk (team_asset_cache.h) and
// made again from the server's bytes whenever they are missing or differ.
// Every row written names the seat and the server's time. The shared library gets no
// demonstration products: it is the company's catalogue, seen by every seat.
// Thread safety: safe for concurrent use; each call runs on a connection of its own.

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "products/product_store.h"
#include "support/result.h"
#include "team/team_asset_cache.h"
#include "team/team_session.h"

namespace tb {

// Largest asset file the team server keeps (a bytea holds at most 1 GB).
inline constexpr std::int64_t kTeamAssetMaxBytes = 1000LL * 1000 * 1000;

class PgProductStore final : public ProductStore {
 public:
  // The store on `session`, with its desk files under `deskCache` (created when missing).
  // Error: "create product asset directory: %w".
  static Result<std::unique_ptr<PgProductStore>> open(std::shared_ptr<TeamSession> session,
                                                      std::filesystem::path deskCache);

  // One snapshot: every product with exactly the assets it had at that moment.
  Result<std::vector<ProductRecord>> list() override;
  // As on the desk; updatedAt is the server's time and updatedBy the seat.
  Result<ProductRecord> save(ProductRecord record) override;
  // The product, its asset rows, and the bytes no other asset refers to; then this desk's
  // copies of its files.
  Status remove(const std::string& productId) override;
  // Later calls fail with "product store is closed"; the session stays open for the others.
  void close() override;

  // Reads every file (the desk import's checks first), then stores bytes and rows in one
  // write: all or nothing. Files above kTeamAssetMaxBytes are refused before anything is
  // written.
  Result<std::vector<ProductAsset>> importFiles(const std::string& productId,
                                                const std::string& kind,
                                                const std::vector<std::string>& paths) override;
  Status deleteAsset(const std::string& productId, const std::string& assetId) override;
  Result<std::string> readAssetData(const std::string& assetId) override;
  // From this desk's cache; made from the server's bytes when missing or unreadable there.
  Result<std::string> readAssetThumbnail(const std::string& assetId) override;
  Status openAsset(const std::string& assetId, const DesktopOpener& opener) override;
  // This desk's copies folder of the product, filled with its current files.
  Result<std::filesystem::path> productAssetFolder(const std::string& productId) override;
  Result<std::vector<std::string>> resolveAssetPaths(const std::vector<std::string>& assetIds) override;

  const TeamAssetCache& cache() const { return cache_; }

 private:
  PgProductStore(std::shared_ptr<TeamSession> session, TeamAssetCache cache)
      : session_(std::move(session)), cache_(std::move(cache)) {}

  Status ensureOpen() const;
  // The asset row with its content key. Errors: "invalid product asset id: ...", "product
  // asset not found".
  Result<TeamAsset> findAsset(const std::string& assetId);
  // The bytes of a content. Error: "read managed asset: %w".
  Result<std::string> readContent(const std::string& sha256);
  // A copy of the asset's file on this desk holding its bytes, written when missing or
  // different.
  Result<std::filesystem::path> deskCopy(const TeamAsset& asset);

  std::shared_ptr<TeamSession> session_;
  TeamAssetCache cache_;
  std::atomic<bool> closed_{false};
};

}  // namespace tb
