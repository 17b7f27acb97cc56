/*
 * Opens a tenant's customers.db and gives the open database to a new CustomerStore owned by the
 * caller; an open error is returned instead.
 */
#include "customer_store.h"

#include "tenant_database.h"

namespace tb {

Result<std::unique_ptr<CustomerStore>> CustomerStore::openDefault(std::string_view tenantCode) {
  auto db = openTenantDatabase(tenantCode, "customers.db", {"create customer data directory: %w", "open customer database: %w"});
  if (!db.ok()) return db.error();
  return std::unique_ptr<CustomerStore>(new CustomerStore(std::move(db).value()));
}

}  // namespace tb
