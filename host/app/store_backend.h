#pragma once
// Where the four record stores live: on this desk (SQLite files in the tenant data folder)
// or on the team server. Chosen once at start from the tenant's team setting; the application
// object opens each store through it on first use.
// Thread safety: the open functions may be called from any thread, one call per store kind at
// a time (StoreSlot serialises them).

#include <filesystem>
#include <memory>
#include <string>

#include "customers/customer_store.h"
#include "customers/order_store.h"
#include "documents/document_store.h"
#include "products/product_store.h"
#include "support/result.h"
#include "team/team_session.h"

namespace tb {

class StoreBackend {
 public:
  virtual ~StoreBackend() = default;
  virtual Result<std::unique_ptr<CustomerStore>> openCustomers() = 0;
  virtual Result<std::unique_ptr<ProductStore>> openProducts() = 0;
  virtual Result<std::unique_ptr<DocumentStore>> openDocuments() = 0;
  virtual Result<std::unique_ptr<OrderStore>> openOrders() = 0;
  // True on the team server (the records then name who changed them last).
  virtual bool shared() const = 0;
};

// The SQLite stores in the tenant's data folder.
std::unique_ptr<StoreBackend> newDeskStoreBackend(std::string tenantCode);

// The stores on the team server that `config` names, sharing one session, which connects on
// the first opening (an unreachable server fails that opening as passing, so the next use
// tries again). `deskCache`: the folder on this desk for copies of asset files and their
// thumbnails.
std::unique_ptr<StoreBackend> newTeamStoreBackend(TeamSessionConfig config, std::filesystem::path deskCache);

// The team's stores when its setting cannot be used: every opening fails with `reason`, so
// every operation on them answers it (rather than showing the desk's own records, which
// would look as if the team's were gone).
std::unique_ptr<StoreBackend> newUnusableTeamStoreBackend(Error reason);

}  // namespace tb
