/*
 * Opens the tenant's "documents.db" through openTenantDatabase, passing a failure on as it is and
 * otherwise moving the connection into a new store.
 */
#include "document_store.h"

#include "tenant_database.h"

namespace tb {

Result<std::unique_ptr<DocumentStore>> DocumentStore::openDefault(std::string_view tenantCode) {
  auto db = openTenantDatabase(tenantCode, "documents.db", {"create document data directory: %w", "open document database: %w"});
  if (!db.ok()) return db.error();
  return std::unique_ptr<DocumentStore>(new DocumentStore(std::move(db).value()));
}

}  // namespace tb
