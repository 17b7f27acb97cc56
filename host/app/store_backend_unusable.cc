/*
 * Answers each opening with a copy of one stored error, which stays in place for later calls. It
 * still reports itself as shared, so callers see a team backend that fails, not a desk one.
 */
#include "app/store_backend.h"

namespace tb {

namespace {

class UnusableTeamStoreBackend final : public StoreBackend {
 public:
  explicit UnusableTeamStoreBackend(Error reason) : reason_(std::move(reason)) {}

  Result<std::unique_ptr<CustomerStore>> openCustomers() override { return reason_; }
  Result<std::unique_ptr<ProductStore>> openProducts() override { return reason_; }
  Result<std::unique_ptr<DocumentStore>> openDocuments() override { return reason_; }
  Result<std::unique_ptr<OrderStore>> openOrders() override { return reason_; }
  bool shared() const override { return true; }

 private:
  Error reason_;
};

}  // namespace

std::unique_ptr<StoreBackend> newUnusableTeamStoreBackend(Error reason) {
  return std::make_unique<UnusableTeamStoreBackend>(std::move(reason));
}

}  // namespace tb
