#include <mutex>

#include "app/store_backend.h"
#include "team/pg_customer_store.h"
#include "team/pg_order_store.h"

namespace tb {

namespace {

class TeamStoreBackend final : public StoreBackend {
 public:
  TeamStoreBackend(TeamSessionConfig config, std::filesystem::path deskCache)
      : config_(std::move(config)), deskCache_(std::move(deskCache)) {}

  Result<std::unique_ptr<CustomerStore>> openCustomers() override {
    auto session = this->session();
    if (!session.ok()) return session.error();
    auto store = PgCustomerStore::open(std::move(session).value());
    if (!store.ok()) return store.error();
    return std::unique_ptr<CustomerStore>(std::move(store).value());
  }
  Result<std::unique_ptr<ProductStore>> openProducts() override {
    auto session = this->session();
    if (!session.ok()) return session.error();
    return Error{"team product store is not built yet"};
  }
  Result<std::unique_ptr<DocumentStore>> openDocuments() override {
    auto session = this->session();
    if (!session.ok()) return session.error();
    return Error{"team document store is not built yet"};
  }
  Result<std::unique_ptr<OrderStore>> openOrders() override {
    auto session = this->session();
    if (!session.ok()) return session.error();
    auto store = PgOrderStore::open(std::move(session).value());
    if (!store.ok()) return store.error();
    return std::unique_ptr<OrderStore>(std::move(store).value());
  }
  bool shared() const override { return true; }

 private:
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
