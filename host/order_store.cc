/*
 * Opens a tenant's order database file and moves the open handle into a new OrderStore, returning
 * an open failure unchanged.
 */
#include "order_store.h"

#include "tenant_database.h"

namespace tb {

Result<std::unique_ptr<OrderStore>> OrderStore::openDefault(std::string_view tenantCode) {
  auto db = openTenantDatabase(tenantCode, "orders.db", {"create order data directory: %w", "open order database: %w"});
  if (!db.ok()) return db.error();
  return std::unique_ptr<OrderStore>(new OrderStore(std::move(db).value()));
}

}  // namespace tb
