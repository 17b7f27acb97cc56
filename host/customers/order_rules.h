#pragma once
// What every order store checks before it touches its orders, and what it writes, alike on
// this desk and on the team server: the payload rule, the record-id rules, the new id of a
// new order, the binding a save keeps and the binding bindCustomer writes.
// Thread safety: pure functions.

#include <optional>
#include <string>
#include <string_view>

#include "customers/customer_record.h"
#include "customers/order_record.h"
#include "support/result.h"

namespace tb {

// The order a save will write once it is merged with the stored one: "order payload must be
// valid JSON", "invalid order id: <why>"; a blank id replaced by a new UUID.
Result<OrderRecord> orderToSave(OrderRecord order);

// `order` as written: the creation time and the binding of `stored` (none: a new, unbound
// order created at `time`), whatever the caller sent; changed at `time` by `author` (the
// seat on the team server, empty on this desk).
OrderRecord mergeOrderSave(OrderRecord order, const std::optional<OrderRecord>& stored,
                           const std::string& time, const std::string& author);

// The binding fields (customer id, name and snapshot) for `customer`: "invalid customer id:
// <why>", "customer id is required".
Result<OrderRecord> orderBinding(const CustomerRecord& customer);

// "invalid order id: <why>" for an id that breaks the record-id rule.
Status checkOrderId(std::string_view orderId);

// listByCustomerId's argument: "invalid customer id: <why>"; false for a blank id, which
// has no orders.
Result<bool> customerIdToList(std::string_view customerId);

}  // namespace tb
