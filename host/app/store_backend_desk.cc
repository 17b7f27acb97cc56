/*
 * Opens the four stores as SQLite files for one tenant, handing the tenant code to the opener of
 * the store asked for. Nothing is kept between calls, so a second call for the same kind opens
 * another store object. The concrete result then passes through asSeam, which gives it the
 * interface type callers expect.
 */
#include "app/store_backend.h"

#include "customers/sqlite_customer_store.h"
#include "customers/sqlite_order_store.h"
#include "documents/sqlite_document_store.h"
#include "products/sqlite_product_store.h"

namespace tb {

namespace {

// Result<unique_ptr<Store>> is a different type from Result<unique_ptr<Seam>>, so the pointer is
// moved out and wrapped again; an error passes through unchanged.
template <class Seam, class Store>
Result<std::unique_ptr<Seam>> asSeam(Result<std::unique_ptr<Store>> opened) {
  if (!opened.ok()) return opened.error();
  return std::unique_ptr<Seam>(std::move(opened).value());
}

class DeskStoreBackend final : public StoreBackend {
 public:
  explicit DeskStoreBackend(std::string tenantCode) : tenantCode_(std::move(tenantCode)) {}

  Result<std::unique_ptr<CustomerStore>> openCustomers() override {
    return asSeam<CustomerStore>(SqliteCustomerStore::openDefault(tenantCode_));
  }
  Result<std::unique_ptr<ProductStore>> openProducts() override {
    return asSeam<ProductStore>(SqliteProductStore::openDefault(tenantCode_));
  }
  Result<std::unique_ptr<DocumentStore>> openDocuments() override {
    return asSeam<DocumentStore>(SqliteDocumentStore::openDefault(tenantCode_));
  }
  Result<std::unique_ptr<OrderStore>> openOrders() override {
    return asSeam<OrderStore>(SqliteOrderStore::openDefault(tenantCode_));
  }
  bool shared() const override { return false; }

 private:
  std::string tenantCode_;
};

}  // namespace

std::unique_ptr<StoreBackend> newDeskStoreBackend(std::string tenantCode) {
  return std::make_unique<DeskStoreBackend>(std::move(tenantCode));
}

}  // namespace tb
