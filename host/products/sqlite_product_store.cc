/*
 * Keeps products in a SQLite database next to a folder of managed asset files. A product is stored
 * as one JSON payload, but its assets have rows of their own, and those rows win: save and list
 * both replace the record's asset list with what the table holds. Opening runs in a fixed order,
 * from folders and database to tables, demo rows and the migration of older assets. The operations
 * here hold mu_ while they use the connection, and removal sets files aside before it touches the
 * rows so that a failed delete can put them back.
 */
#include "products/sqlite_product_store.h"

#include <unordered_map>

#include "products/product_demo_seed.h"
#include "products/product_save.h"
#include "storage/demo_seed.h"
#include "storage/sqlite_statement.h"
#include "storage/sqlite_transaction.h"
#include "storage/tenant_database.h"
#include "storage/tenant_local_paths.h"
#include "support/errors.h"
#include "support/record_id.h"
#include "support/timestamps.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// The payload holds the whole record; created_at and updated_at repeat two of its fields so that
// SQL can sort without reading JSON. Deleting a product row takes its asset rows along through the
// cascade. The index matches the sort order of both asset queries below. Each statement is
// harmless when the object exists, so this runs at every opening.
constexpr std::string_view createTablesSql = R"sql(
CREATE TABLE IF NOT EXISTS products (
  id TEXT PRIMARY KEY,
  payload TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS product_assets (
  id TEXT PRIMARY KEY,
  product_id TEXT NOT NULL REFERENCES products(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  mime_type TEXT NOT NULL,
  size INTEGER NOT NULL,
  managed_path TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS product_assets_by_product
  ON product_assets (product_id, created_at, id);
CREATE TABLE IF NOT EXISTS product_metadata (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)sql";

// queryAssets reads these columns by position, 0 for id to 7 for created_at, into the members of
// ProductAsset in declared order. Change the column list, the reads and the struct together. The
// trailing space lets a WHERE or ORDER BY clause be appended directly.
constexpr std::string_view assetColumns =
    "SELECT id, product_id, kind, name, mime_type, size, managed_path, created_at FROM "
    "product_assets ";

}  // namespace

Result<std::unique_ptr<SqliteProductStore>> SqliteProductStore::openDefault(std::string_view tenantCode) {
  auto dataDir = tenantDataFolder(tenantCode);
  if (!dataDir.ok()) return dataDir.error();
  return build(*dataDir / "products.db", *dataDir / std::string(managedAssetRootName),
               "create product data directory: %w", seedMomentNow());
}

Result<std::unique_ptr<SqliteProductStore>> SqliteProductStore::newProductStore(const fs::path& databasePath,
                                                                    const fs::path& managedRoot,
                                                                    const SeedMoment& seeded) {
  return build(databasePath, managedRoot, "create product database directory: %w", seeded);
}

// Both folders must exist before the database is opened and assets are migrated. The format
// parameter lets each public entry word a failure to create the database folder in its own way;
// the later messages are shared.
Result<std::unique_ptr<SqliteProductStore>> SqliteProductStore::build(const fs::path& databasePath,
                                                          const fs::path& managedRoot,
                                                          std::string_view createDirectoryFormat,
                                                          const SeedMoment& seeded) {
  if (auto made = createDatabaseDirectory(databasePath.parent_path()); !made.ok()) {
    return errorf(createDirectoryFormat, made.error());
  }
  if (auto made = createDatabaseDirectory(managedRoot); !made.ok()) {
    return errorf("create product asset directory: %w", made.error());
  }
  auto db = SqliteDatabase::open(databasePath);
  if (!db.ok()) return errorf("open product database: %w", db.error());
  std::unique_ptr<SqliteProductStore> store(new SqliteProductStore(std::move(db).value(), managedRoot));
  // A failure from here on is kept in `ready` rather than returned at once, so that the single
  // exit below closes the database first.
  Status ready = store->initialize(seeded);
  // A thumbnail left sideways is no reason to refuse the library; it is tried again next time.
  // Before the migration, whose fresh thumbnails are upright already.
  if (ready.ok()) (void)store->removeTurnedThumbnails();
  if (ready.ok()) ready = store->migrateLegacyAssets();
  if (!ready.ok()) {
    store->close();
    return ready.error();
  }
  return store;
}

Status SqliteProductStore::initialize(const SeedMoment& seeded) {
  // SQLite leaves foreign keys unenforced by default and the setting belongs to the connection,
  // not the file, so it is repeated at each opening. Without it the cascade on product_assets
  // would not run. It has no effect inside a transaction, so it must come before one is begun.
  if (auto on = db_.exec("PRAGMA foreign_keys = ON"); !on.ok())
    return errorf("open product database: %w", on.error());
  if (auto made = db_.exec(createTablesSql); !made.ok())
    return errorf("create product tables: %w", made.error());
  return seedDemoProducts(seeded);
}

Status SqliteProductStore::seedDemoProducts(const SeedMoment& seeded) {
  // The seed rows go through encodeProduct like any saved record, so list decodes them in the same
  // way.
  auto rows = [&seeded] {
    std::vector<DemoSeedRow> out;
    for (const ProductRecord& p : demoProducts(seeded))
      out.push_back({p.id, encodeProduct(p), p.createdAt, p.updatedAt});
    return out;
  };
  return seedDemoRows(db_, {"products", "product_metadata"}, productDemoSeedVersion, rows,
                      {"read product demo seed version: %w", "begin product seed: %w",
                       "seed demo product: %w", "save product demo seed version: %w",
                       "commit product seed: %w"});
}

void SqliteProductStore::close() {
  std::lock_guard<std::mutex> lock(mu_);
  db_.close();
}

// Takes no lock itself: list, save and remove call it, directly or through assetsOf, while already
// holding mu_, and locking the mutex again would be an error. The clause is pasted into the SQL
// text, so it must be a literal from this code; values belong in `parameter`, which is null when
// the clause has no placeholder.
Result<std::vector<ProductAsset>> SqliteProductStore::queryAssets(std::string_view whereAndOrder,
                                                            const std::string* parameter) {
  auto statement =
      SqliteStatement::prepare(db_.handle(), std::string(assetColumns) + std::string(whereAndOrder));
  if (!statement.ok()) return statement.error();
  if (parameter != nullptr) {
    if (auto bound = statement->bind(1, *parameter); !bound.ok()) return bound.error();
  }
  std::vector<ProductAsset> out;
  for (;;) {
    auto row = statement->step();
    if (!row.ok()) return row.error();
    // A false value marks the end of the rows, not a failure, so no match gives an empty list.
    if (!row.value()) return out;
    const SqliteStatement& r = statement.value();
    out.push_back({r.columnText(0), r.columnText(1), r.columnText(2), r.columnText(3), r.columnText(4),
                   r.columnInt(5), r.columnText(6), r.columnText(7)});
  }
}

Result<std::vector<ProductAsset>> SqliteProductStore::assetsOf(const std::string& productId) {
  return queryAssets("WHERE product_id = ? ORDER BY created_at ASC, id ASC", &productId);
}

Result<std::vector<ProductRecord>> SqliteProductStore::list() {
  std::lock_guard<std::mutex> lock(mu_);
  // Products and assets are two queries: one read transaction keeps another window's commit
  // (a product deleted with its assets) from falling between them.
  auto reading = SqliteTransaction::beginRead(db_);
  if (!reading.ok()) return errorf("list products: %w", reading.error());
  auto statement = SqliteStatement::prepare(
      db_.handle(), "SELECT payload FROM products ORDER BY updated_at DESC, id ASC");
  if (!statement.ok()) return errorf("list products: %w", statement.error());
  std::vector<ProductRecord> products;
  for (;;) {
    auto row = statement->step();
    if (!row.ok()) return errorf("list products: %w", row.error());
    if (!row.value()) break;
    auto product = decodeProduct(statement->columnText(0));
    if (!product.ok()) return errorf("decode product: %w", product.error());
    products.push_back(std::move(product).value());
  }
  // One query for every asset (sorted through the index), instead of one query per product.
  auto assets = queryAssets("ORDER BY product_id ASC, created_at ASC, id ASC", nullptr);
  if (!assets.ok()) return errorf("list product assets: %w", assets.error());
  // Both result sets are in memory by now, so the read transaction ends before the grouping below.
  if (auto ended = reading->commit(); !ended.ok()) {
    return errorf("list products: %w", ended.error());
  }
  std::unordered_map<std::string, std::vector<ProductAsset>> byProduct;
  // The key is read before push_back moves the asset out, since std::move by itself is only a
  // cast. Appending keeps the query's order, so each product's assets stay sorted by creation
  // time, then id.
  for (auto& asset : assets.value()) byProduct[asset.productId].push_back(std::move(asset));
  for (auto& product : products) {
    auto found = byProduct.find(product.id);
    // Overrides whatever list the payload carried. A product without rows gets an empty list, not
    // an absent one.
    product.assets =
        found == byProduct.end() ? std::vector<ProductAsset>{} : std::move(found->second);
  }
  return products;
}

Result<ProductRecord> SqliteProductStore::save(ProductRecord r) {
  if (auto normal = normalizeProductForSave(r); !normal.ok()) return normal.error();
  stampProductSave(r, formatRfc3339Nano(nowUtc()));

  std::lock_guard<std::mutex> lock(mu_);
  auto assets = assetsOf(r.id);
  if (!assets.ok()) return errorf("load product assets: %w", assets.error());
  // The caller's asset list is dropped in favour of the stored rows, so a save can neither add nor
  // remove assets. For a new id the list is empty.
  r.assets = std::move(assets).value();
  // Updates an existing row in place. INSERT OR REPLACE would delete the old row first, and the
  // cascade would then take the product's asset rows with it.
  if (auto saved = run(prepareWithTexts(
          db_.handle(),
          "INSERT INTO products (id, payload, created_at, updated_at) VALUES (?, ?, ?, ?) "
          "ON CONFLICT(id) DO UPDATE SET payload = excluded.payload, updated_at = excluded.updated_at",
          {r.id, encodeProduct(r), r.createdAt, r.updatedAt}));
      !saved.ok()) {
    return errorf("save product: %w", saved.error());
  }
  return r;
}

// Sets aside an asset's file and then its thumbnail, both relative to the root that holds them. A
// path outside the managed roots undoes the whole staging, including files of assets handled
// earlier, so the product stays complete when the removal is refused.
Status SqliteProductStore::stageAssetFiles(const ProductAsset& asset, StagedDeletion& staging,
                                     const StagingMessages& messages) {
  const fs::path file = asset.managedPath;
  // The file's folder is located, not the file: a link in the file's place is moved itself.
  auto folder = roots_.contains(file) ? roots_.locate(file.parent_path()) : std::nullopt;
  if (!folder) {
    staging.restore();
    return Error{"asset path is outside managed directory"};
  }
  const fs::path relative = folder->relative / file.filename();
  if (auto staged = staging.stage(folder->root, relative, messages); !staged.ok()) return staged;
  return staging.stage(folder->root, thumbnailPathFor(relative), messages);
}

// Works in three steps: set the files aside, delete the row, then discard the files or restore
// them if the delete failed. An unknown id has no assets to stage and deletes no row, so it
// succeeds without effect.
Status SqliteProductStore::remove(const std::string& productId) {
  if (auto valid = refuseInvalidRecordId(productId, "product id"); !valid.ok()) return valid;
  std::lock_guard<std::mutex> lock(mu_);
  // Must be read before the delete, because the cascade removes these rows and with them the paths
  // of the files.
  auto assets = assetsOf(productId);
  if (!assets.ok()) return errorf("load assets before delete: %w", assets.error());
  StagedDeletion staging;
  const StagingMessages messages{"prepare product asset deletion: %w",
                                 "stage product asset deletion: %w"};
  for (const auto& asset : assets.value()) {
    if (auto staged = stageAssetFiles(asset, staging, messages); !staged.ok()) return staged;
  }
  auto statement = prepareWithTexts(db_.handle(), "DELETE FROM products WHERE id = ?", {productId});
  Status deleted = statement.ok() ? statement->run() : Status(statement.error());
  if (!deleted.ok()) {
    staging.restore();
    return errorf("delete product: %w", deleted.error());
  }
  // Only now is the row gone for good, so the files set aside are no longer needed for a restore.
  staging.discard();
  // Only the folder of a product that existed: an unknown id names nobody's files.
  if (statement->changes() > 0) (void)roots_.removeProductFolder(productId);
  return {};
}

}  // namespace tb
