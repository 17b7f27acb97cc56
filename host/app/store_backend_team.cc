#include <mutex>

#include "app/store_backend.h"
#include "team/pg_customer_store.h"
#include "team/pg_document_store.h"
#include "team/pg_order_store.h"
#include "team/pg_product_store.h"

namespace tb {

namespace {

class TeamStoreBackend final : public StoreBackend {
 public:
  TeamStoreBackend(TeamSessionConfig config, std::filesystem::path deskCache)
      : config_(std::move(config)), deskCache_(std::move(deskCache)) {}

  Result<std::unique_ptr<CustomerStore>> openCustomers() override {
    return openOn<CustomerStore>([](auto session) { return PgCustomerStore::open(std::move(session)); });
  }
  Result<std::unique_ptr<ProductStore>> openProducts() override {
    return openOn<ProductStore>(
        [this](auto session) { return PgProductStore::open(std::move(session), deskCache_); });
  }
  Result<std::unique_ptr<DocumentStore>> openDocuments() override {
    return openOn<DocumentStore>([](auto session) { return PgDocumentStore::open(std::move(session)); });
  }
  Result<std::unique_ptr<OrderStore>> openOrders() override {
    return openOn<OrderStore>([](auto session) { return PgOrderStore::open(std::move(session)); });
  }
  bool shared() const override { return true; }

 private:
  // `open` (the session) -> the PostgreSQL store, as its seam.
  template <class Seam, class F>
  Result<std::unique_ptr<Seam>> openOn(F open) {
    auto session = this->session();
    if (!session.ok()) return session.error();
    auto store = open(std::move(session).value());
    if (!store.ok()) return store.error();
    return std::unique_ptr<Seam>(std::move(store).value());
  }

  Result<std::shared_ptr<TeamSession>> session() {
    std::lock_guard<std::mutex> lock(mu_);
    if (session_) return session_;
    auto opened = TeamSession::open(config_);
    if (!opened.ok()) return opened.error();
    session_ = std::move(opened).value();
    return session_;
  }

  TeamSessionConfig config_;
  std::filesystem::path deskCache_;
  std::mutex mu_;
  std::shared_ptr<TeamSession> session_;  // guarded by mu_
};

}  // namespace

std::unique_ptr<StoreBackend> newTeamStoreBackend(TeamSessionConfig config, std::filesystem::path deskCache) {
  return std::make_unique<TeamStoreBackend>(std::move(config), std::move(deskCache));
}

}  // namespace tb
