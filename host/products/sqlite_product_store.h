#pragma once
// The product store on this desk (the seam: product_store.h): "products.db" in the tenant data directory (products, the asset index
// and the versions of the steps that run once per database) and the managed asset folder "产品素材库" beside it that holds
// every attached file. Files of older versions in "product-assets" are read and migrated.
// Every file operation goes through the managed-path checks of managed_paths.h; deletions
// are staged (staged_deletion.h) so the index and the files change all or nothing.
// Thread safety: safe for concurrent use once opened; operations of one store run one at a
// time (they share one connection and some span a transaction).

#include "products/product_store.h"
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop_open.h"
#include "products/import_source.h"
#include "products/product_records.h"
#include "storage/demo_calendar.h"
#include "storage/managed_paths.h"
#include "storage/sqlite_database.h"
#include "storage/staged_deletion.h"
#include "support/result.h"

namespace tb {

class SqliteProductStore final : public ProductStore {
 public:
  // Opens the store of the tenant's data directory, creating the directory when missing.
  static Result<std::unique_ptr<SqliteProductStore>> openDefault(std::string_view tenantCode);

  // Creates both folders (0755), opens the database with foreign keys on, creates the tables,
  // seeds the demonstration products once, dated from `seeded` (a library seeded before keeps
  // the records it was given then), removes once the thumbnails that earlier versions wrote of
  // turned photos on their side (a failure there leaves them for the next opening and does not
  // fail this one), and migrates legacy asset files. A failure closes the database again.
  static Result<std::unique_ptr<SqliteProductStore>> newProductStore(
      const std::filesystem::path& databasePath, const std::filesystem::path& managedRoot,
      const SeedMoment& seeded = seedMomentNow());

  // Every product, latest save first (then by id), each with its assets.
  Result<std::vector<ProductRecord>> list() override;
  // Fills defaults, replaces `assets` by the index's rows and writes the record.
  Result<ProductRecord> save(ProductRecord record) override;
  // Removes the product, its index rows and its files; an unknown id succeeds and touches no
  // file. Ids that break the record-id rule (support/record_id.h) are refused here and in
  // every operation below with "invalid product id: <why>" (or "invalid product asset id").
  Status remove(const std::string& productId) override;
  void close() override;

  // ---- Asset files ----
  // Copies the files into the managed folder and indexes them, all or nothing.
  Result<std::vector<ProductAsset>> importFiles(const std::string& productId,
                                                const std::string& kind,
                                                const std::vector<std::string>& paths) override;
  Status deleteAsset(const std::string& productId, const std::string& assetId) override;
  // "data:<media type>;base64,..." of the whole managed file.
  Result<std::string> readAssetData(const std::string& assetId) override;
  // "data:image/jpeg;base64,..." of the thumbnail, written first when missing.
  Result<std::string> readAssetThumbnail(const std::string& assetId) override;
  // Starts `opener` with the managed file, not waiting for it.
  Status openAsset(const std::string& assetId, const DesktopOpener& opener) override;
  // managed root / product id, created when missing.
  Result<std::filesystem::path> productAssetFolder(const std::string& productId) override;
  // The managed files of the assets, in the order of the ids; each must exist.
  Result<std::vector<std::string>> resolveAssetPaths(const std::vector<std::string>& assetIds) override;

  const ManagedRoots& roots() const { return roots_; }
  SqliteDatabase& database() { return db_; }

 private:
  SqliteProductStore(SqliteDatabase db, std::filesystem::path managedRoot)
      : db_(std::move(db)), roots_(std::move(managedRoot)) {}

  // newProductStore with the message of a failed database folder.
  static Result<std::unique_ptr<SqliteProductStore>> build(const std::filesystem::path& databasePath,
                                                     const std::filesystem::path& managedRoot,
                                                     std::string_view createDirectoryFormat,
                                                     const SeedMoment& seeded);
  Status initialize(const SeedMoment& seeded);
  Status seedDemoProducts(const SeedMoment& seeded);
  Status migrateLegacyAssets();
  Status migrateLegacyAsset(const ProductAsset& asset);
  // Once per database: removes the thumbnails earlier versions wrote of JPEGs that are now
  // turned upright, so the next read writes them anew. Files that are missing or no image
  // are skipped. Fails, leaving the pass unmarked so that the next opening runs it again,
  // when a file could not be inspected, read or removed; every other photo is still seen to.
  Status removeTurnedThumbnails();

  // Index rows matching `whereAndOrder` ("WHERE product_id = ? ORDER BY ..."), with at most
  // one text parameter.
  Result<std::vector<ProductAsset>> queryAssets(std::string_view whereAndOrder,
                                                const std::string* parameter);
  Result<std::vector<ProductAsset>> assetsOf(const std::string& productId);
  // The index row of an asset. Error: "product asset not found".
  Result<ProductAsset> findAsset(const std::string& assetId);
  // The row, when its path lies inside the managed folders. Errors: those of findAsset,
  // "asset path is outside managed directory".
  Result<ProductAsset> managedAsset(const std::string& assetId);
  Status productExists(const std::string& productId);
  Status stageAssetFiles(const ProductAsset& asset, StagedDeletion& staging,
                         const StagingMessages& messages);
  // Copies, thumbnails and indexes each source; `written` gets the name of every file made in
  // `folder`, for the removal when the import fails.
  Status importInto(const FolderBeneath& folder, const std::string& productId,
                    const std::string& kind, const std::vector<ImportSource>& sources,
                    std::vector<ProductAsset>& imported, std::vector<std::string>& written);

  std::mutex mu_;
  SqliteDatabase db_;
  ManagedRoots roots_;
};

}  // namespace tb
