/*
 * Opens stores on the team server over a single session shared by every store kind. Each opening
 * first asks session(), which connects on first use and afterwards returns the kept session, so a
 * connection error is answered before anything about the store itself. The mutex guards that one
 * shared pointer.
 */
#include <mutex>

#include "app/store_backend.h"
#include "team/pg_document_store.h"

namespace tb {

namespace {

class TeamStoreBackend final : public StoreBackend {
 public:
  TeamStoreBackend(TeamSessionConfig config, std::filesystem::path deskCache)
      : config_(std::move(config)), deskCache_(std::move(deskCache)) {}

  Result<std::unique_ptr<CustomerStore>> openCustomers() override {
    // The local variable hides the method of the same name from its own declaration on, hence the
    // explicit this->.
    auto session = this->session();
    if (!session.ok()) return session.error();
    return Error{"team customer store is not built yet"};
  }
  Result<std::unique_ptr<ProductStore>> openProducts() override {
    auto session = this->session();
    if (!session.ok()) return session.error();
    return Error{"team product store is not built yet"};
  }
  Result<std::unique_ptr<DocumentStore>> openDocuments() override {
    auto session = this->session();
    if (!session.ok()) return session.error();
    // Hands over this call's own reference; session_ keeps another, so later openings reuse the
    // connection.
    auto opened = PgDocumentStore::open(std::move(session).value());
    if (!opened.ok()) return opened.error();
    return std::unique_ptr<DocumentStore>(std::move(opened).value());
  }
  Result<std::unique_ptr<OrderStore>> openOrders() override {
    auto session = this->session();
    if (!session.ok()) return session.error();
    return Error{"team order store is not built yet"};
  }
  bool shared() const override { return true; }

 private:
  Result<std::shared_ptr<TeamSession>> session() {
    // Held while connecting too: two store kinds opened at once from different threads would
    // otherwise each start a session. The second waits and gets the first one's.
    std::lock_guard<std::mutex> lock(mu_);
    if (session_) return session_;
    auto opened = TeamSession::open(config_);
    // session_ stays null on failure, so the next opening connects afresh.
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
