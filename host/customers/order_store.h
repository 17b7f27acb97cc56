#pragma once
// The seam of the order store: what the bound operations ask of every implementation
// (SQLite on this desk, PostgreSQL on the team server). An order may be bound to a customer;
// binding copies the customer's company and a snapshot of the whole customer record, so the
// order still shows its buyer after the customer changes or is deleted. Saving an order never
// changes its binding; only bindCustomer and unbindCustomer do.
// Ids that break the record-id rule (support/record_id.h) are refused with "invalid order
// id: <why>" or "invalid customer id: <why>".
// Thread safety: implementations are safe for concurrent use once opened.

#include <string_view>
#include <vector>

#include "customers/customer_record.h"
#include "customers/order_record.h"
#include "support/result.h"
#include "support/timestamps.h"

namespace tb {

class OrderStore {
 public:
  virtual ~OrderStore() = default;

  // All orders, most recently changed first, then by id.
  virtual Result<std::vector<OrderRecord>> list() = 0;
  // The orders bound to exactly this customer id, in list's order; a blank id gives none.
  virtual Result<std::vector<OrderRecord>> listByCustomerId(std::string_view customerId) = 0;

  // Inserts or updates the order and returns it as written. The payload must be JSON
  // ("order payload must be valid JSON"); a blank id gets a new UUID. The binding of an
  // existing order is kept whatever the caller sent; a new order is always unbound.
  virtual Result<OrderRecord> save(OrderRecord order, SystemTime now) = 0;

  // Binds the order to `customer`: "customer id is required", "order not found".
  virtual Result<OrderRecord> bindCustomer(std::string_view orderId, const CustomerRecord& customer,
                                           SystemTime now) = 0;
  // Clears the binding ("order not found"); an unbound order only gets a new updatedAt.
  virtual Result<OrderRecord> unbindCustomer(std::string_view orderId, SystemTime now) = 0;

  // Later calls fail. Closing twice is harmless.
  virtual void close() = 0;
};

}  // namespace tb
