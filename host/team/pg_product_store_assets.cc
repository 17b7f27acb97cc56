// The team product store's asset files: import into the database, delete, read, thumbnails
// and the desk copies that opening, the clipboard and the file manager need.
#include <chrono>

#include "products/image_thumbnail.h"
#include "products/import_source.h"
#include "products/media_type.h"
#include "support/base64.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/record_id.h"
#include "support/timestamps.h"
#include "support/uuid.h"
#include "team/pg_asset_rows.h"
#include "team/pg_product_store.h"
#include "team/pg_transaction.h"
#include "team/team_errors.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

const Error assetNotFound{"product asset not found"};

// The 1 GB in the text is the decimal one of kTeamAssetMaxBytes, 1,000,000,000 bytes.
Error tooLarge(const fs::path& path) {
  return errorf("read asset %q: %w", path.string(), Error{"file is larger than the team server's limit of 1 GB"});
}

// The source checks of the desk import, and the server's size limit.
Result<std::vector<ImportSource>> checkSources(const std::vector<std::string>& paths) {
  std::vector<ImportSource> sources;
  for (const auto& path : paths) {
    auto source = checkImportSource(path);
    if (!source.ok()) return source.error();
    // The limit itself is allowed: 1,000,000,000 bytes pass and one more is refused. The first
    // path that fails ends the whole check.
    if (source->size > kTeamAssetMaxBytes) return tooLarge(path);
    sources.push_back(std::move(source).value());
  }
  return sources;
}

// The file as it is now (it may have grown since it was checked).
Result<std::string> readSource(const ImportSource& source) {
  auto bytes = readFile(source.path);
  if (!bytes.ok()) return bytes.error();
  if (static_cast<std::int64_t>(bytes->size()) > kTeamAssetMaxBytes) return tooLarge(source.path);
  return bytes;
}

// The thumbnail maker takes an open file, so the bytes are presented as one; `file` keeps it open
// until the JPEG is made.
Result<std::string> thumbnailOf(std::string_view bytes) {
  auto file = openBytesForReading(bytes);
  if (!file.ok()) return file.error();
  return thumbnailJpeg(file->get());
}

// The transaction's clock stands still, so the assets of one import are set ten nanoseconds
// apart to list in the order of the paths. The server's clock has whole microseconds; ending
// each in 1 keeps all nine digits in its text, as texts that drop trailing zeros do not sort
// by time ("…12.5Z" after "…12.50001Z").
std::string importedAt(SystemTime now, std::size_t index) {
  // With the clock at 12.500000 seconds, indexes 0, 1 and 2 give 12.500000001, 12.500000011 and
  // 12.500000021. Steps of ten leave the last digit at 1, also past index 99, where the offset
  // runs into the next microsecond.
  return formatRfc3339Nano(now + std::chrono::nanoseconds(10 * static_cast<long long>(index) + 1));
}

}  // namespace

// Checks the id and the closed flag itself, so callers that start with it need not repeat either.
Result<TeamAsset> PgProductStore::findAsset(const std::string& assetId) {
  if (auto valid = refuseInvalidRecordId(assetId, "product asset id"); !valid.ok()) return valid.error();
  if (auto open = ensureOpen(); !open.ok()) return open.error();
  std::vector<TeamAsset> rows;
  Status read = session_->read([&](PgConnection& connection) -> Status {
    auto found = queryTeamAssets(connection, "WHERE id = $1", {assetId});
    if (!found.ok()) return teamErrorIn("find product asset", found.error());
    rows = std::move(found).value();
    return {};
  });
  if (!read.ok()) return read.error();
  // Decided outside the callback, so a missing asset is an answer of a successful read, not a
  // failed one.
  if (rows.empty()) return assetNotFound;
  return std::move(rows.front());
}

// Does not check the closed flag or the key: callers pass a key taken from an asset row they have
// just read.
Result<std::string> PgProductStore::readContent(const std::string& sha256) {
  std::optional<std::string> bytes;
  Status read = session_->read([&](PgConnection& connection) -> Status {
    bytes.reset();
    auto rows = connection.queryWithBinary("SELECT bytes FROM asset_contents WHERE sha256 = $1",
                                           {PgParameter(sha256)}, PgResultFormat::binary);
    if (!rows.ok()) return rows.error();
    if (rows->rows() == 1) bytes = rows->text(0, 0);
    return {};
  });
  if (!read.ok()) return teamErrorIn("read managed asset", read.error());
  // Reached when the content has gone since the caller read the asset row, for example because its
  // last asset was deleted between the two reads.
  if (!bytes) return errorf("read managed asset: %w", assetNotFound);
  return std::move(*bytes);
}

// Runs in stages: look up the product, check the files, store bytes and rows in one write, then
// make thumbnails. An empty `paths` with a known product stores nothing and returns an empty list.
Result<std::vector<ProductAsset>> PgProductStore::importFiles(const std::string& productId,
                                                              const std::string& kind,
                                                              const std::vector<std::string>& paths) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok()) return valid.error();
  if (!isProductAssetKind(kind)) return errorf("unsupported product asset kind %q", kind);
  if (auto open = ensureOpen(); !open.ok()) return open.error();
  // As on the desk, an unknown product is named before any file is looked at.
  bool exists = false;
  // This look takes no lock and serves to report an unknown product early; the locked look inside
  // the write is the one that counts.
  Status looked = session_->read([&](PgConnection& connection) -> Status {
    auto rows = connection.query("SELECT 1 FROM products WHERE id = $1", {productId});
    if (!rows.ok()) return teamErrorIn("find product", rows.error());
    exists = rows->rows() == 1;
    return {};
  });
  if (!looked.ok()) return looked.error();
  if (!exists) return Error{"product not found"};
  // Done before the write begins, so a bad path is refused without a transaction having been
  // opened.
  auto sources = checkSources(paths);
  if (!sources.ok()) return sources.error();

  std::vector<TeamAsset> imported;
  Status written = session_->write([&](const TeamWriteContext& context) -> Status {
    // Entries left from an earlier run would be returned twice and would shift the creation times,
    // which use imported.size() as the index.
    imported.clear();
    PgConnection& connection = context.connection;
    // Held until the commit, so a deletion of the product waits for this import.
    auto product = connection.query("SELECT 1 FROM products WHERE id = $1 FOR KEY SHARE", {productId});
    if (!product.ok()) return teamErrorIn("begin product asset import", product.error());
    // The product may have been deleted since the first look.
    if (product->rows() == 0) return Error{"product not found"};
    // One text for the whole import: its rows share this update time, while their creation times
    // differ by file.
    const std::string updatedAt = formatRfc3339Nano(context.now);
    for (const ImportSource& source : sources.value()) {
      // One file in memory at a time.
      auto bytes = readSource(source);
      if (!bytes.ok()) return errorf("copy product asset: %w", bytes.error());
      // Size and hash come from the bytes just read, not from the earlier check, so both describe
      // what is stored. imported.size() is the position of this file, 0 for the first.
      TeamAsset stored{{newUuid(), productId, kind, source.name, source.mimeType,
                        static_cast<std::int64_t>(bytes->size()), {}, importedAt(context.now, imported.size())},
                       sha256Hex(bytes.value())};
      // The content goes in before the row that names it. Two files with equal bytes have the same
      // key, yet each gets an asset row and id of its own.
      if (auto held = holdContent(connection, stored.sha256, bytes.value(), updatedAt, context.seat); !held.ok()) {
        return teamErrorIn("copy product asset", held.error());
      }
      if (auto indexed = insertTeamAsset(connection, stored, updatedAt, context.seat); !indexed.ok()) {
        return teamErrorIn("index product asset", indexed.error());
      }
      // Added after both statements succeeded, one entry per source in the same order; the
      // thumbnail loop relies on that to pair imported[i] with source i.
      imported.push_back(std::move(stored));
    }
    return {};
  });
  if (!written.ok()) return written.error();
  // Thumbnails are made from the files on this desk, after the commit: the transaction stays
  // short, and a file changed since it was read gets its thumbnail on the first request.
  for (std::size_t i = 0; i < imported.size(); ++i) {
    const TeamAsset& stored = imported[i];
    // Tested before the file is read again, so other media types and contents that already have a
    // thumbnail cost no second read.
    if (!isImageMediaType(stored.asset.mimeType) || cache_.thumbnail(stored.sha256)) continue;
    auto bytes = readFile(sources->at(i).path);
    // The cache files a thumbnail under the content's hash, so a picture made from changed bytes
    // would be shown for the wrong content. A file that can no longer be read is passed over too,
    // as the import is already committed.
    if (!bytes.ok() || sha256Hex(bytes.value()) != stored.sha256) continue;
    // A file the decoder cannot read simply has no thumbnail.
    if (auto jpeg = thumbnailOf(bytes.value()); jpeg.ok()) (void)cache_.storeThumbnail(stored.sha256, *jpeg);
  }
  return plainAssets(std::move(imported));
}

Status PgProductStore::deleteAsset(const std::string& productId, const std::string& assetId) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok()) return valid;
  if (auto valid = refuseInvalidRecordId(assetId, "product asset id"); !valid.ok()) return valid;
  if (auto open = ensureOpen(); !open.ok()) return open;
  std::optional<TeamAsset> removed;
  std::vector<std::string> released;
  Status written = session_->write([&](const TeamWriteContext& context) -> Status {
    removed.reset();
    released.clear();
    PgConnection& connection = context.connection;
    // The row lock makes another deletion of the same asset wait until this one ends.
    auto rows = queryTeamAssets(connection, "WHERE id = $1 FOR UPDATE", {assetId});
    if (!rows.ok()) return teamErrorIn("find product asset", rows.error());
    // Unlike remove(), which accepts an unknown product, deleting an unknown asset is an error.
    if (rows->empty()) return assetNotFound;
    // Tested before the first change, so a mismatched pair of ids deletes nothing.
    if (rows->front().asset.productId != productId) return Error{"asset does not belong to product"};
    if (auto deleted = connection.query("DELETE FROM product_assets WHERE id = $1", {assetId}); !deleted.ok()) {
      return teamErrorIn("delete asset index", deleted.error());
    }
    // The asset's own row is already gone, so the bytes stay just when another asset still refers
    // to them.
    auto gone = releaseContents(connection, {rows->front().sha256});
    if (!gone.ok()) return teamErrorIn("delete asset index", gone.error());
    // Moved last, as the line above still reads the hash from this row.
    removed = std::move(rows->front());
    released = std::move(gone).value();
    return {};
  });
  // Past this point `removed` holds a value, because the callback sets it on its one successful
  // path.
  if (!written.ok()) return written;
  (void)cache_.removeCopy(removed->asset);
  // Empty when another asset shares the content, whose thumbnail then stays.
  for (const std::string& sha256 : released) (void)cache_.removeThumbnail(sha256);
  return {};
}

Result<std::string> PgProductStore::readAssetData(const std::string& assetId) {
  if (auto valid = refuseInvalidRecordId(assetId, "product asset id"); !valid.ok()) return valid.error();
  if (auto open = ensureOpen(); !open.ok()) return open.error();
  std::optional<std::pair<std::string, std::string>> found;  // media type, bytes
  // One joined query gives media type and bytes of the same moment. An asset row without its
  // content yields no row and ends as not found.
  Status read = session_->read([&](PgConnection& connection) -> Status {
    found.reset();
    // Binary results: the bytes as they are, and the media type's text unchanged.
    auto rows = connection.queryWithBinary(
        "SELECT a.mime_type, c.bytes FROM product_assets a JOIN asset_contents c ON c.sha256 = a.sha256 "
        "WHERE a.id = $1",
        {PgParameter(assetId)}, PgResultFormat::binary);
    if (!rows.ok()) return teamErrorIn("read managed asset", rows.error());
    if (rows->rows() == 1) found.emplace(rows->text(0, 0), rows->text(0, 1));
    return {};
  });
  if (!read.ok()) return read.error();
  if (!found) return assetNotFound;
  // For type image/png and the three bytes "Man" the result is "data:image/png;base64,TWFu".
  // Base64 makes four characters of three bytes, so the text is about a third longer than the
  // file.
  return "data:" + found->first + ";base64," + encodeBase64(found->second);
}

Result<std::string> PgProductStore::readAssetThumbnail(const std::string& assetId) {
  // Looked up even if the thumbnail is cached: the row supplies the content hash, and a deleted
  // asset is refused instead of being served from this desk.
  auto asset = findAsset(assetId);
  if (!asset.ok()) return asset.error();
  // Judged by the stored media type, before any bytes are fetched.
  if (!isImageMediaType(asset->asset.mimeType)) return Error{"asset is not an image"};
  if (auto cached = cache_.thumbnail(asset->sha256)) return "data:image/jpeg;base64," + encodeBase64(*cached);
  auto bytes = readContent(asset->sha256);
  if (!bytes.ok()) return bytes.error();
  auto jpeg = thumbnailOf(bytes.value());
  // Here a picture that cannot be decoded is an error, while importFiles merely leaves it without
  // a thumbnail.
  if (!jpeg.ok()) return errorf("create asset thumbnail: %w", jpeg.error());
  // The thumbnail is served even when the cache cannot keep it.
  (void)cache_.storeThumbnail(asset->sha256, jpeg.value());
  return "data:image/jpeg;base64," + encodeBase64(jpeg.value());
}

Result<fs::path> PgProductStore::deskCopy(const TeamAsset& asset) {
  auto verified = cache_.verifiedCopy(asset);
  if (!verified.ok()) return verified.error();
  // An engaged optional is a copy already matching the asset. An empty one is no error: the copy
  // is missing or differs, and is written below from the server's bytes.
  if (verified.value()) return std::move(*verified.value());
  auto bytes = readContent(asset.sha256);
  if (!bytes.ok()) return bytes.error();
  return cache_.writeCopy(asset, bytes.value());
}

// The program gets the copy on this desk. This method sends nothing a program saves there back to
// the server, and deskCopy writes a differing copy anew the next time.
Status PgProductStore::openAsset(const std::string& assetId, const DesktopOpener& opener) {
  auto asset = findAsset(assetId);
  if (!asset.ok()) return asset.error();
  auto path = deskCopy(asset.value());
  if (!path.ok()) return path.error();
  if (auto started = openDetached(opener, path->string()); !started.ok()) {
    return errorf("open product asset: %w", started.error());
  }
  return {};
}

Result<fs::path> PgProductStore::productAssetFolder(const std::string& productId) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok()) return valid.error();
  // The id becomes a folder name, so it must also pass as a single path segment, beyond being a
  // valid record id.
  if (!isValidPathSegment(productId)) return Error{"invalid product id"};
  if (auto open = ensureOpen(); !open.ok()) return open.error();
  bool exists = false;
  std::vector<TeamAsset> assets;
  Status read = session_->read([&](PgConnection& connection) -> Status {
    // The snapshot makes both queries see the same moment, so the product and its list of assets
    // belong together.
    auto reading = PgTransaction::beginSnapshot(connection);
    if (!reading.ok()) return teamErrorIn("find product", reading.error());
    auto rows = connection.query("SELECT 1 FROM products WHERE id = $1", {productId});
    if (!rows.ok()) return teamErrorIn("find product", rows.error());
    exists = rows->rows() == 1;
    auto found = queryTeamAssets(connection, "WHERE product_id = $1 ORDER BY created_at ASC, id ASC", {productId});
    if (!found.ok()) return teamErrorIn("load product assets", found.error());
    assets = std::move(found).value();
    // Ended before any file work, so no transaction stays open while copies are checked, fetched
    // and written.
    if (auto ended = reading->commit(); !ended.ok()) return teamErrorIn("find product", ended.error());
    return {};
  });
  if (!read.ok()) return read.error();
  // Refused before productFolder is asked, so an unknown product does not reach the cache.
  if (!exists) return Error{"product not found"};
  auto folder = cache_.productFolder(productId);
  if (!folder.ok()) return folder.error();
  for (const TeamAsset& asset : assets) {
    // The first copy that fails ends the call. That can be an asset deleted since the snapshot, if
    // its content went with it.
    if (auto copied = deskCopy(asset); !copied.ok()) {
      return errorf("create product material folder: %w", copied.error());
    }
  }
  // Runs after the current copies are in place, so a failure above leaves the older files where
  // they were.
  cache_.removeStaleCopies(productId, assets);
  return folder;
}

Result<std::vector<std::string>> PgProductStore::resolveAssetPaths(const std::vector<std::string>& assetIds) {
  if (assetIds.empty()) return Error{"select at least one product asset"};
  // Every id is looked up before any file is written.
  std::vector<TeamAsset> assets;
  // A pass of its own, so that a malformed id at the end of the list is refused before the first
  // query.
  for (const auto& id : assetIds) {
    if (auto valid = refuseInvalidRecordId(id, "product asset id"); !valid.ok()) return valid.error();
  }
  for (const auto& id : assetIds) {
    auto asset = findAsset(id);
    if (!asset.ok()) return asset.error();
    assets.push_back(std::move(asset).value());
  }
  std::vector<std::string> paths;
  // Paths come back in the order of the ids, and an id given twice yields its path twice. One copy
  // that cannot be made fails the call, so the caller does not get a partial list.
  for (const TeamAsset& asset : assets) {
    auto path = deskCopy(asset);
    if (!path.ok()) return errorf("managed asset is unavailable: %w", path.error());
    paths.push_back(path->string());
  }
  return paths;
}

}  // namespace tb
