// The product store's asset files: import, read, thumbnails, open, resolve, delete and the
// migration of files from the legacy folder.
#include <algorithm>

#include "products/asset_file_io.h"
#include "products/image_thumbnail.h"
#include "products/import_source.h"
#include "products/media_type.h"
#include "products/sqlite_product_store.h"
#include "storage/sqlite_statement.h"
#include "storage/sqlite_transaction.h"
#include "support/base64.h"
#include "support/beneath_root.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/record_id.h"
#include "support/timestamps.h"
#include "support/uuid.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// One text for all the path refusals here, so a caller gets the same message whether `contains` or
// `locate` turned the row down.
const Error outsideManagedDirectory{"asset path is outside managed directory"};

// Opens no transaction of its own: `importInto` calls it once per file inside the transaction of
// `importFiles`, so a later failure takes the row back too.
Status insertAsset(sqlite3* db, const ProductAsset& asset) {
  auto statement = prepareWithTexts(db,
                                    "INSERT INTO product_assets (id, product_id, kind, name, "
                                    "mime_type, managed_path, created_at, size) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                    {asset.id, asset.productId, asset.kind, asset.name, asset.mimeType,
                                     asset.managedPath, asset.createdAt});
  if (!statement.ok()) return statement.error();
  // Parameters count from 1 and the seven texts take 1 to 7, so the size is the eighth. That is
  // why `size` stands last in the column list; a further text column would shift this number.
  if (auto bound = statement->bind(8, asset.size); !bound.ok()) return bound;
  return statement->run();
}

// Best effort: the `error_code` overload does not throw for a file that cannot be removed, and the
// code is dropped because the caller has already succeeded by then.
void removeFiles(const std::vector<fs::path>& files) {
  std::error_code ignored;
  for (const auto& file : files) fs::remove(file, ignored);
}

// Works through the opened folder rather than by full path. The list may name a thumbnail that was
// never written, so a failed removal is ignored.
void removeFiles(const FolderBeneath& folder, const std::vector<std::string>& names) {
  for (const auto& name : names) (void)folder.removeTree(name);
}

// The name of the thumbnail beside the managed file `name`.
std::string thumbnailNameFor(const std::string& name) { return thumbnailPathFor(name).string(); }

// Whether `path` exists; an inspection failure other than "missing" is an error.
Result<bool> fileExists(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  // Tested before `ec`, because a missing file may set `ec` as well; the other way round,
  // "missing" would be reported as an inspection failure.
  if (status.type() == fs::file_type::not_found) return false;
  if (ec) return pathError("stat", path, ec.value());
  return true;
}

}  // namespace

// Takes no lock: callers in this file already hold `mu_`, which is not recursive, so locking here
// would deadlock. The id is checked before it reaches a query.
Result<ProductAsset> SqliteProductStore::findAsset(const std::string& assetId) {
  if (auto valid = refuseInvalidRecordId(assetId, "product asset id"); !valid.ok())
    return valid.error();
  auto rows = queryAssets("WHERE id = ?", &assetId);
  if (!rows.ok()) return rows.error();
  if (rows->empty()) return Error{"product asset not found"};
  return rows->front();
}

// Errors of `findAsset` pass through unchanged, since the path is looked at only when a row was
// found. Like `findAsset`, it relies on the caller for the lock.
Result<ProductAsset> SqliteProductStore::managedAsset(const std::string& assetId) {
  auto asset = findAsset(assetId);
  if (asset.ok() && !roots_.contains(asset->managedPath)) return outsideManagedDirectory;
  return asset;
}

// COUNT(*) gives one row even when nothing matches, so an unknown id shows as a count of 0, not as
// a missing row.
Status SqliteProductStore::productExists(const std::string& productId) {
  auto statement = prepareWithTexts(db_.handle(), "SELECT COUNT(*) FROM products WHERE id = ?", {productId});
  if (!statement.ok()) return statement.error();
  auto row = statement->step();
  if (!row.ok()) return row.error();
  if (!row.value() || statement->columnInt(0) == 0) return Error{"product not found"};
  return {};
}

// Runs in three stages: check all input, copy and index inside one transaction, then on failure
// remove the copies. An empty `paths` commits nothing and returns an empty list.
Result<std::vector<ProductAsset>> SqliteProductStore::importFiles(const std::string& productId,
                                                            const std::string& kind,
                                                            const std::vector<std::string>& paths) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok())
    return valid.error();
  if (!isProductAssetKind(kind)) return errorf("unsupported product asset kind %q", kind);
  std::lock_guard<std::mutex> lock(mu_);
  if (auto exists = productExists(productId); !exists.ok()) return exists.error();
  auto folder = roots_.prepareAssetDirectory(productId, kind);
  if (!folder.ok()) return folder.error();
  std::vector<ImportSource> sources;
  for (const auto& path : paths) {
    // All sources are checked before the first copy: with three paths of which the third is bad,
    // no file has been copied and no row written.
    auto source = checkImportSource(path);
    if (!source.ok()) return source.error();
    sources.push_back(std::move(source).value());
  }
  std::vector<ProductAsset> imported;
  std::vector<std::string> written;
  Status status;
  {
    auto transaction = SqliteTransaction::begin(db_);
    if (!transaction.ok()) return errorf("begin product asset import: %w", transaction.error());
    status = importInto(folder.value(), productId, kind, sources, imported, written);
    if (status.ok()) {
      // A failed commit becomes `status` instead of returning here, so it reaches the same file
      // removal as a failed copy or insert.
      if (auto committed = transaction->commit(); !committed.ok()) {
        status = errorf("commit product asset import: %w", committed.error());
      }
    }
  }  // rolled back here unless committed, before the copies go
  if (!status.ok()) {
    removeFiles(folder.value(), written);
    return status.error();
  }
  return imported;
}

// Stops at the first failure and undoes nothing itself; `importFiles` rolls back the rows and
// removes what `written` lists.
Status SqliteProductStore::importInto(const FolderBeneath& folder, const std::string& productId,
                                const std::string& kind, const std::vector<ImportSource>& sources,
                                std::vector<ProductAsset>& imported,
                                std::vector<std::string>& written) {
  for (const auto& source : sources) {
    // The last two fields start empty: the path needs the new id, and the time is taken only once
    // the file is copied.
    ProductAsset asset{newUuid(),       productId,   kind, source.name,
                       source.mimeType, source.size, {},   {}};
    // Named after the fresh id, not the source, so importing the same file twice gives two files
    // and two rows instead of one overwriting the other.
    const std::string name = asset.id + lowerExtension(source.path);
    asset.managedPath = (folder.path() / name).string();
    if (auto copied = copyFileContents(source.path, folder, name); !copied.ok()) {
      return errorf("copy product asset: %w", copied.error());
    }
    // Noted before the row is inserted, so that a failing insert still gets this copy removed.
    written.push_back(name);
    // The thumbnail's name is noted before the attempt, so whatever the writer leaves is cleaned
    // up if the import fails later. `readAssetThumbnail` tries again when the thumbnail is
    // missing.
    if (isImageMediaType(asset.mimeType)) {
      // A file the decoder cannot read simply has no thumbnail.
      written.push_back(thumbnailNameFor(name));
      (void)writeThumbnail(folder, name, written.back());
    }
    asset.createdAt = formatRfc3339Nano(nowUtc());
    if (auto indexed = insertAsset(db_.handle(), asset); !indexed.ok()) {
      return errorf("index product asset: %w", indexed.error());
    }
    imported.push_back(std::move(asset));
  }
  return {};
}

// The files are staged first, then the row is deleted, and only then is the staging discarded.
// Until that last step the files can still be put back.
Status SqliteProductStore::deleteAsset(const std::string& productId, const std::string& assetId) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok()) return valid;
  std::lock_guard<std::mutex> lock(mu_);
  auto asset = findAsset(assetId);
  if (!asset.ok()) return asset.error();
  // Without this, an asset could be deleted by naming some other product.
  if (asset->productId != productId) return Error{"asset does not belong to product"};
  if (!roots_.contains(asset->managedPath)) return outsideManagedDirectory;
  StagedDeletion staging;
  if (auto staged = stageAssetFiles(asset.value(), staging, {"%w", "stage asset deletion: %w"});
      !staged.ok()) {
    return staged;
  }
  if (auto removed =
          run(prepareWithTexts(db_.handle(), "DELETE FROM product_assets WHERE id = ?", {assetId}));
      !removed.ok()) {
    // The row is still there, so its files must return to their places before the error is
    // reported.
    staging.restore();
    return errorf("delete asset index: %w", removed.error());
  }
  staging.discard();
  return {};
}

// Holds the whole file and its encoded form in memory, with the lock kept meanwhile. Base64 turns
// 3 bytes into 4 characters, so a file of 3,000,000 bytes gives 4,000,000 characters plus the
// prefix.
Result<std::string> SqliteProductStore::readAssetData(const std::string& assetId) {
  std::lock_guard<std::mutex> lock(mu_);
  auto asset = findAsset(assetId);
  if (!asset.ok()) return asset.error();
  // Splits the stored path into a managed root and the part below it, so that the read starts from
  // the root instead of following the full path.
  auto located = roots_.locate(asset->managedPath);
  if (!located) return outsideManagedDirectory;
  auto bytes = readFileBeneath(located->root, located->relative);
  if (!bytes.ok()) return errorf("read managed asset: %w", bytes.error());
  return "data:" + asset->mimeType + ";base64," + encodeBase64(bytes.value());
}

// Makes the thumbnail on demand and then serves it from its file. Whether the asset counts as an
// image is decided by the media type in the index, not by the file's content.
Result<std::string> SqliteProductStore::readAssetThumbnail(const std::string& assetId) {
  std::lock_guard<std::mutex> lock(mu_);
  auto asset = findAsset(assetId);
  if (!asset.ok()) return asset.error();
  if (!isImageMediaType(asset->mimeType)) return Error{"asset is not an image"};
  const fs::path managed = asset->managedPath;
  // The thumbnail is written and read too: it must not lead outside either.
  if (!roots_.contains(managed) || !roots_.contains(thumbnailPathFor(managed)))
    return outsideManagedDirectory;
  // The parent folder is located, not the file, because the photo and its thumbnail are both
  // reached by name through that one opened folder.
  auto located = roots_.locate(managed.parent_path());
  if (!located) return outsideManagedDirectory;
  // From here on the folder as opened now, whatever takes its name meanwhile.
  bool missing = false;
  auto folder = FolderBeneath::open(located->root, located->relative, &missing);
  if (!folder.ok()) {
    // Without its folder the file is missing too, so no thumbnail can be made.
    return missing ? errorf("create asset thumbnail: %w", folder.error()) : folder.error();
  }
  const std::string name = managed.filename().string(), thumbnail = thumbnailNameFor(name);
  auto exists = folder->contains(thumbnail);
  if (!exists.ok()) return exists.error();
  // A thumbnail that exists is served as it is, without comparing it to the photo.
  // `removeTurnedThumbnails` builds on this: deleting the file is enough to have it written anew
  // here.
  if (!exists.value()) {
    if (auto made = writeThumbnail(folder.value(), name, thumbnail); !made.ok()) {
      return errorf("create asset thumbnail: %w", made.error());
    }
  }
  auto bytes = folder->readFile(thumbnail);
  if (!bytes.ok()) return errorf("read asset thumbnail: %w", bytes.error());
  return "data:image/jpeg;base64," + encodeBase64(bytes.value());
}

Status SqliteProductStore::openAsset(const std::string& assetId, const DesktopOpener& opener) {
  std::string path;
  {
    // The lock covers only the lookup; the path is copied out so that starting the program does
    // not hold up other store operations.
    std::lock_guard<std::mutex> lock(mu_);
    auto asset = managedAsset(assetId);
    if (!asset.ok()) return asset.error();
    path = asset->managedPath;
  }
  if (auto started = openDetached(opener, path); !started.ok()) {
    return errorf("open product asset: %w", started.error());
  }
  return {};
}

Result<fs::path> SqliteProductStore::productAssetFolder(const std::string& productId) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok())
    return valid.error();
  // The id becomes a folder name, so it must also pass as a single path segment, besides the
  // record-id rule above.
  if (!isValidPathSegment(productId)) return Error{"invalid product id"};
  std::lock_guard<std::mutex> lock(mu_);
  // Asked before the folder is prepared, so an unknown product does not get one.
  if (auto exists = productExists(productId); !exists.ok()) return exists.error();
  return roots_.prepareProductFolder(productId);
}

// The first id that fails ends the call without a partial list. Repeated ids are kept: a, b, a
// gives three paths in that order.
Result<std::vector<std::string>> SqliteProductStore::resolveAssetPaths(
    const std::vector<std::string>& assetIds) {
  if (assetIds.empty()) return Error{"select at least one product asset"};
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<std::string> paths;
  for (const auto& id : assetIds) {
    auto asset = managedAsset(id);
    if (!asset.ok()) return asset.error();
    std::error_code ec;
    // `fs::status` follows symbolic links, so a link to a directory is refused below just like a
    // directory.
    fs::file_status status = fs::status(asset->managedPath, ec);
    if (ec)
      return errorf("managed asset is unavailable: %w",
                    pathError("stat", asset->managedPath, ec.value()));
    if (fs::is_directory(status))
      return errorf("managed asset is unavailable: %w", Error{"is a directory"});
    paths.push_back(asset->managedPath);
  }
  return paths;
}

// Stops at the first failure but can be run again: rows already moved no longer point into the
// legacy folder and are passed over.
Status SqliteProductStore::migrateLegacyAssets() {
  if (roots_.legacy().empty()) return {};
  auto rows = queryAssets("ORDER BY created_at ASC, id ASC", nullptr);
  if (!rows.ok()) return errorf("list legacy product assets: %w", rows.error());
  for (const auto& asset : rows.value()) {
    if (!roots_.inLegacy(asset.managedPath)) continue;
    if (auto migrated = migrateLegacyAsset(asset); !migrated.ok()) return migrated;
  }
  return {};
}

// Copies, then points the row at the copy, then removes the old file. In this order the row does
// not name a file that has yet to be written.
Status SqliteProductStore::migrateLegacyAsset(const ProductAsset& asset) {
  auto exists = fileExists(asset.managedPath);
  if (!exists.ok()) return errorf("read legacy asset: %w", exists.error());
  // A legacy file that is gone counts as success and its row stays unchanged; as an error, one
  // lost file would stop the migration of the assets after it.
  if (!exists.value()) return {};
  auto folder = roots_.prepareAssetDirectory(asset.productId, asset.kind);
  if (!folder.ok()) return errorf("prepare migrated asset directory: %w", folder.error());
  const std::string name = asset.id + lowerExtension(asset.managedPath);
  if (auto copied = copyFileContents(asset.managedPath, folder.value(), name); !copied.ok()) {
    return errorf("migrate legacy asset: %w", copied.error());
  }
  if (auto indexed =
          run(prepareWithTexts(db_.handle(), "UPDATE product_assets SET managed_path = ? WHERE id = ?",
                      {(folder->path() / name).string(), asset.id}));
      !indexed.ok()) {
    // The row still names the legacy file, so only the new copy goes and the asset stays readable
    // from its old place.
    removeFiles(folder.value(), {name});
    return errorf("index migrated asset: %w", indexed.error());
  }
  (void)writeThumbnail(folder.value(), name, thumbnailNameFor(name));
  // Comes last, once the index no longer refers to the old file; if the removal fails, an unused
  // file is left and the migration still counts as done.
  removeFiles({asset.managedPath});
  return {};
}

}  // namespace tb
