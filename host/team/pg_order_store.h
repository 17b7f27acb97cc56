#pragma once
// The order store on the team server (the seam: order_store.h): the orders table of the
// tenant's schema, shared by every seat. A save reads the stored order and writes it in one
// transaction holding the order's lock, so it keeps a binding another seat made meanwhile.
// Every change is dated by the server's clock (the `now` the seam passes is not used) and
// names the seat that made it ("updatedBy").
// Thread safety: safe for concurrent use once opened.

#include <memory>
#include <string_view>
#include <vector>

#include "customers/order_store.h"
#include "support/result.h"
#include "team/team_session.h"
#include "team/team_store_session.h"

namespace tb {

class PgOrderStore final : public OrderStore {
 public:
  // The store on `session` (whose schema is up to date). Opening reads and writes nothing.
  static Result<std::unique_ptr<PgOrderStore>> open(std::shared_ptr<TeamSession> session);

  Result<std::vector<OrderRecord>> list() override;
  Result<std::vector<OrderRecord>> listByCustomerId(std::string_view customerId) override;
  Result<OrderRecord> save(OrderRecord order, SystemTime now) override;
  Result<OrderRecord> bindCustomer(std::string_view orderId, const CustomerRecord& customer,
                                   SystemTime now) override;
  Result<OrderRecord> unbindCustomer(std::string_view orderId, SystemTime now) override;

  // Lets go of the session (which the other stores may still use); later calls fail.
  void close() override;

 private:
  explicit PgOrderStore(std::shared_ptr<TeamSession> session) : session_(std::move(session), "order store") {}
  Result<std::vector<OrderRecord>> listWhere(std::string_view condition,
                                             const std::vector<PgParameter>& parameters);
  Result<OrderRecord> setBinding(std::string_view orderId, OrderRecord binding,
                                 std::string_view step);

  TeamStoreSession session_;
};

}  // namespace tb
