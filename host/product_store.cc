/*
 * Opens a tenant's product database file and moves the open handle into a new ProductStore,
 * returning an open failure unchanged.
 */
#include "product_store.h"

#include "tenant_database.h"

namespace tb {

Result<std::unique_ptr<ProductStore>> ProductStore::openDefault(std::string_view tenantCode) {
  auto db = openTenantDatabase(tenantCode, "products.db", {"create product data directory: %w", "open product database: %w"});
  if (!db.ok()) return db.error();
  return std::unique_ptr<ProductStore>(new ProductStore(std::move(db).value()));
}

}  // namespace tb
