/*
 * Lists, saves and deletes products in SQL run inside the session's read and write callbacks. A
 * callback fills variables of the enclosing method, which are used once the session has reported
 * success. Listing fetches products and asset rows as two result sets and joins them in memory by
 * product id, so the asset query's order matters to the join. A save takes the assets from the
 * stored rows, not from the caller's record. A deletion drops asset rows, the product and then
 * unused contents, and touches this desk's cache after the write has succeeded.
 */
#include "team/pg_product_store.h"

#include <future>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "products/product_save.h"
#include "support/errors.h"
#include "support/record_id.h"
#include "support/timestamps.h"
#include "team/pg_asset_rows.h"
#include "team/pg_transaction.h"
#include "team/team_errors.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// The products of `rows` (payload, updated_by), each with no assets yet.
Result<std::vector<ProductRecord>> decodeProductRows(const PgRows& rows) {
  std::vector<ProductRecord> products;
  products.reserve(static_cast<std::size_t>(rows.rows()));
  for (int row = 0; row < rows.rows(); ++row) {
    // One payload that cannot be decoded fails the whole list, so a product is not silently left
    // out of it.
    auto product = decodeProduct(rows.view(row, 0));
    if (!product.ok()) return errorf("decode product: %w", product.error());
    product->updatedBy = rows.text(row, 1);
    // This also engages the optional that attachAssets dereferences without a check. A product
    // without asset rows therefore lists an empty vector, not an absent one.
    product->assets.emplace();  // the stored rows, not what the payload was saved with
    products.push_back(std::move(product).value());
  }
  return products;
}

// Gives each product exactly its rows of `assets` (readTeamAsset; those of one product next
// to each other, in their order).
void attachAssets(std::vector<ProductRecord>& products, const PgRows& assets) {
  // Ids in place: `products` does not grow meanwhile.
  std::unordered_map<std::string_view, ProductRecord*> byId;
  byId.reserve(products.size());
  for (ProductRecord& product : products) byId.emplace(product.id, &product);
  // Each turn takes one run of rows with the same product id. For rows p1, p1, p2 the first turn
  // has row 0 and end 2, the second row 2 and end 3, so the map is searched once per run instead
  // of once per row.
  for (int row = 0; row < assets.rows();) {
    const std::string_view productId = teamAssetProductAt(assets, row);
    int end = row + 1;
    while (end < assets.rows() && teamAssetProductAt(assets, end) == productId) ++end;
    // A run whose product is not in the list is skipped whole.
    if (auto found = byId.find(productId); found != byId.end()) {
      std::vector<ProductAsset>& list = *found->second->assets;
      list.reserve(list.size() + static_cast<std::size_t>(end - row));
      for (int at = row; at < end; ++at) readTeamAsset(assets, at, list.emplace_back());
    }
    row = end;
  }
}

}  // namespace

Result<std::unique_ptr<PgProductStore>> PgProductStore::open(std::shared_ptr<TeamSession> session,
                                                             fs::path deskCache) {
  // Refused here because the other methods dereference session_ without testing it.
  if (!session) return Error{"team session is closed"};
  auto cache = TeamAssetCache::open(deskCache);
  if (!cache.ok()) return cache.error();
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<PgProductStore>(new PgProductStore(std::move(session), std::move(cache).value()));
}

void PgProductStore::close() { closed_ = true; }

// Tested once at the start of a call: a close() that comes later does not stop a call already past
// this point.
Status PgProductStore::ensureOpen() const {
  if (closed_) return Error{"product store is closed"};
  return {};
}

Result<std::vector<ProductRecord>> PgProductStore::list() {
  if (auto open = ensureOpen(); !open.ok()) return open.error();
  std::optional<PgRows> products;
  std::optional<PgRows> assets;
  std::optional<Result<std::vector<ProductRecord>>> decoded;
  Status read = session_->read([&](PgConnection& connection) -> Status {
    // Cleared first, so that a repeated run of the callback would not mix with what an earlier one
    // left.
    products.reset();
    assets.reset();
    decoded.reset();
    // One snapshot for both queries: a product deleted with its assets meanwhile is shown
    // whole or not at all.
    auto reading = PgTransaction::beginSnapshot(connection);
    if (!reading.ok()) return teamErrorIn("list products", reading.error());
    auto rows = connection.query("SELECT payload, updated_by FROM products ORDER BY updated_at DESC, id ASC");
    if (!rows.ok()) return teamErrorIn("list products", rows.error());
    // Moved to the outer variable before decoding starts, as the decoding task keeps a reference
    // to it and needs it to stay in place.
    products.emplace(std::move(rows).value());
    // The payloads are decoded on a thread of their own (on this one when none can be
    // started) while the server reads and sends the asset rows. An early return waits for it.
    auto decoding = std::async(std::launch::async | std::launch::deferred,
                               [&rows = *products] { return decodeProductRows(rows); });
    // attachAssets needs the rows of a product next to each other, hence product_id first;
    // created_at and then id settle the order within the product.
    auto all = queryTeamAssetRows(connection, "ORDER BY product_id ASC, created_at ASC, id ASC", {});
    if (!all.ok()) return teamErrorIn("list product assets", all.error());
    // Committed before waiting for the decoding, so the snapshot is not held open for work that
    // needs no server.
    if (auto ended = reading->commit(); !ended.ok()) return teamErrorIn("list products", ended.error());
    assets.emplace(std::move(all).value());
    // A decoding error is kept in `decoded` and returned after the read, so the session does not
    // see it as a failed read. If the task was deferred, it runs here.
    decoded.emplace(decoding.get());
    return {};
  });
  if (!read.ok()) return read.error();
  if (!decoded->ok()) return decoded->error();
  std::vector<ProductRecord> listed = std::move(*decoded).value();
  attachAssets(listed, *assets);
  return listed;
}

Result<ProductRecord> PgProductStore::save(ProductRecord record) {
  if (auto open = ensureOpen(); !open.ok()) return open.error();
  if (auto normal = normalizeProductForSave(record); !normal.ok()) return normal.error();
  ProductRecord saved;
  Status written = session_->write([&](const TeamWriteContext& context) -> Status {
    // Each run starts from the normalized record, so no stamp of an earlier run carries over.
    saved = record;
    stampProductSave(saved, formatRfc3339Nano(context.now));
    saved.updatedBy = context.seat;
    auto assets = queryTeamAssets(context.connection, "WHERE product_id = $1 ORDER BY created_at ASC, id ASC",
                                  {saved.id});
    if (!assets.ok()) return teamErrorIn("load product assets", assets.error());
    saved.assets = plainAssets(std::move(assets).value());
    // created_at is absent from the update list, so saving a stored product again leaves that
    // column as first inserted.
    auto upserted = context.connection.query(
        "INSERT INTO products (id, payload, created_at, updated_at, updated_by) VALUES ($1, $2, $3, $4, $5) "
        "ON CONFLICT (id) DO UPDATE SET payload = excluded.payload, updated_at = excluded.updated_at, "
        "updated_by = excluded.updated_by",
        {saved.id, encodeProduct(saved), saved.createdAt, saved.updatedAt, saved.updatedBy});
    if (!upserted.ok()) return teamErrorIn("save product", upserted.error());
    return {};
  });
  if (!written.ok()) return written.error();
  return saved;
}

Status PgProductStore::remove(const std::string& productId) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok()) return valid;
  if (auto open = ensureOpen(); !open.ok()) return open;
  bool existed = false;
  std::vector<std::string> released;
  Status written = session_->write([&](const TeamWriteContext& context) -> Status {
    existed = false;
    released.clear();
    PgConnection& connection = context.connection;
    // Locked first: an import into it finishes before, and one after finds it gone.
    auto locked = connection.query("SELECT 1 FROM products WHERE id = $1 FOR UPDATE", {productId});
    if (!locked.ok()) return teamErrorIn("delete product", locked.error());
    // An unknown product counts as deleted: the call succeeds and leaves the cache alone.
    if (locked->rows() == 0) return {};
    existed = true;
    // RETURNING hands over the content keys, which could not be looked up once the rows are gone.
    auto assets = connection.query("DELETE FROM product_assets WHERE product_id = $1 RETURNING sha256", {productId});
    if (!assets.ok()) return teamErrorIn("delete product", assets.error());
    std::vector<std::string> contents;
    for (int row = 0; row < assets->rows(); ++row) contents.push_back(assets->text(row, 0));
    if (auto deleted = connection.query("DELETE FROM products WHERE id = $1", {productId}); !deleted.ok()) {
      return teamErrorIn("delete product", deleted.error());
    }
    // Released after the asset rows are deleted, so that this product's own references no longer
    // count as uses of the bytes.
    auto gone = releaseContents(connection, std::move(contents));
    if (!gone.ok()) return teamErrorIn("delete product", gone.error());
    released = std::move(gone).value();
    return {};
  });
  if (!written.ok()) return written;
  // This desk's files of it; what is left behind is only a cache.
  if (existed) (void)cache_.removeProductFolder(productId);
  // Thumbnails are filed by content, which other products may share, so just those of released
  // contents go.
  for (const std::string& sha256 : released) (void)cache_.removeThumbnail(sha256);
  return {};
}

}  // namespace tb
