#pragma once
// A sales order as stored and exchanged with the interface: a few columns the host needs,
// an optional customer binding with a JSON snapshot of the customer, and the interface's
// own payload as opaque JSON text. JSON keys in declared order, every key written but
// "updatedBy", which is left out when empty.
// Thread safety: plain values and pure functions.

#include <string>
#include <vector>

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
  std::string updatedBy;  // the seat that changed it last, on the team server; empty on this desk
};

// The record's JSON text, written straight from the fields; the same as a Json value.
std::string encodeOrder(const OrderRecord& order);
std::string encodeOrders(const std::vector<OrderRecord>& orders);
Json toJson(const OrderRecord& order);
// For bound operations returning orders.
inline std::string encodeResult(const OrderRecord& order) { return encodeOrder(order); }
inline std::string encodeResult(const std::vector<OrderRecord>& orders) {
  return encodeOrders(orders);
}

// Reads a record the way every record is read (JsonRecordReader): unknown keys ignored,
// missing keys and nulls left at their defaults, a value of the wrong type refused.
Result<OrderRecord> orderFromJson(const Json& json);

// For bound operations taking a record: false unless `in` is an object whose fields have
// the right types (null is refused, not read as the empty record).
bool decodeArgument(const Json& in, OrderRecord& out);

}  // namespace tb
