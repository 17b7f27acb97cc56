#pragma once
// A sales order as stored and exchanged with the interface: a few columns the host needs,
// an optional customer binding with a JSON snapshot of the customer, and the interface's
// own payload as opaque JSON text. JSON keys in declared order, every key written.
// Thread safety: plain values and pure functions.

#include <string>

#include "support/json.h"
#include "support/result.h"

namespace tb {

struct OrderRecord {
  std::string id;
  std::string orderNumber;
  std::string status;
  double amount = 0;
  std::string currency;
  std::string customerId;        // empty when unbound
  std::string customerName;      // the customer's company at binding time
  std::string customerSnapshot;  // the whole customer record as JSON at binding time
  std::string payload;           // JSON text kept for the interface
  std::string createdAt;
  std::string updatedAt;
};

Json toJson(const OrderRecord& order);
Result<OrderRecord> orderFromJson(const Json& json);

// For bound operations taking a record.
bool decodeArgument(const Json& in, OrderRecord& out);

}  // namespace tb
