/*
 * Checks the staged databases in an order that matters: integrity of all of them first, then the
 * asset paths in products.db, then one opening per store. The first failure ends the run, and
 * changes already made to staged files remain. A database that is not staged is skipped without
 * error.
 */
#include "backup/backup_store_check.h"

#include "backup/backup_layout.h"
#include "customers/sqlite_customer_store.h"
#include "customers/sqlite_order_store.h"
#include "documents/sqlite_document_store.h"
#include "products/sqlite_product_store.h"
#include "storage/sqlite_backup.h"
#include "storage/sqlite_database.h"
#include "storage/sqlite_statement.h"
#include "support/errors.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// symlink_status does not follow links, so a symbolic link named like a database does not count as
// staged; neither does a missing file.
bool staged(const fs::path& staging, std::string_view name) {
  std::error_code ec;
  return fs::is_regular_file(fs::symlink_status(staging / std::string(name), ec));
}

// Stored asset paths are absolute: a backup restored under another home folder or tenant
// folder must point at the files where they now are.
Status moveAssetPaths(const fs::path& database, const BackupManifest& manifest, const fs::path& dataFolder) {
  // The asset root's parent is the old data folder, so replacing that prefix covers both asset
  // folders. The closing slash keeps "/old/t" from matching "/old/t2/x".
  const std::string from = fs::path(manifest.assetRoot).parent_path().string() + "/";
  const std::string to = dataFolder.string() + "/";
  // With an empty root, `from` would be "/" and match every absolute path.
  if (manifest.assetRoot.empty() || from == to) return okStatus();
  Result<SqliteDatabase> db = SqliteDatabase::open(database);
  if (!db.ok()) return errorf("database products.db is damaged: %w", db.error());
  // For example, from "/old/t/" (7 characters) to "/new/t/": "/old/t/a/x.png" keeps its text from
  // position 8, "a/x.png", and becomes "/new/t/a/x.png". Rows with another prefix stay as they
  // are.
  return run(prepareWithTexts(db->handle(),
                              "UPDATE product_assets SET managed_path = ? || substr(managed_path, ?) "
                              "WHERE substr(managed_path, 1, ?) = ?",
                              {to, std::to_string(from.size() + 1), std::to_string(from.size()), from}));
}

// Takes the result by value, so the store opened for the check is destroyed once the call is over.
template <class Opened>
Status opens(std::string_view name, Opened opened) {
  if (!opened.ok()) return errorf("database %s does not open: %w", name, opened.error());
  return okStatus();
}

}  // namespace

Status checkStagedStores(const fs::path& staging, const BackupManifest& manifest, const fs::path& dataFolder) {
  // Runs over all databases before the steps below, since those may write to the files.
  for (std::string_view name : kBackupDatabases) {
    if (!staged(staging, name)) continue;
    if (Status intact = checkDatabaseIntegrity(staging / std::string(name)); !intact.ok()) return intact;
  }
  if (staged(staging, "products.db")) {
    // The new paths name dataFolder, although the files still lie in staging. This runs ahead of
    // the store's own opening code, on the table as the backup held it.
    if (Status moved = moveAssetPaths(staging / "products.db", manifest, dataFolder); !moved.ok()) {
      return errorf("database products.db does not open: %w", moved.error());
    }
    Status products = opens("products.db", SqliteProductStore::newProductStore(
                                               staging / "products.db", staging / std::string(managedAssetRootName)));
    if (!products.ok()) return products;
  }
  if (staged(staging, "customers.db")) {
    if (Status s = opens("customers.db", SqliteCustomerStore::open(staging / "customers.db")); !s.ok()) return s;
  }
  if (staged(staging, "documents.db")) {
    if (Status s = opens("documents.db", SqliteDocumentStore::open(staging / "documents.db")); !s.ok()) return s;
  }
  if (staged(staging, "orders.db")) {
    if (Status s = opens("orders.db", SqliteOrderStore::open(staging / "orders.db")); !s.ok()) return s;
  }
  return okStatus();
}

}  // namespace tb
