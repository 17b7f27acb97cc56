#pragma once
// The orders, customers and times the order stores' tests save.

#include <chrono>
#include <string>
#include <vector>

#include "customers/customer_record.h"
#include "customers/order_record.h"
#include "support/result.h"
#include "support/timestamps.h"

namespace tb::testing {

// 2026-08-01T10:00:00Z plus `seconds` and `nanos`.
inline SystemTime at(int seconds, int nanos = 0) {
  return SystemTime{std::chrono::seconds(1785578400 + seconds) + std::chrono::nanoseconds(nanos)};
}

inline CustomerRecord customer(const std::string& id, const std::string& company) {
  CustomerRecord c = newCustomerRecord(id);
  c.company = company;
  c.contactName = "Someone Else";
  return c;
}

inline OrderRecord order(const std::string& id, const std::string& payload = "{}") {
  OrderRecord o;
  o.id = id;
  o.orderNumber = "SO-" + id;
  o.status = "待发货";
  o.amount = 1250.5;
  o.currency = "USD";
  o.payload = payload;
  return o;
}

// The ids in the list's order, or the error.
inline std::vector<std::string> idsOf(const Result<std::vector<OrderRecord>>& orders) {
  std::vector<std::string> ids;
  if (!orders.ok()) return {"error: " + orders.error().message};
  for (const auto& o : orders.value()) ids.push_back(o.id);
  return ids;
}

}  // namespace tb::testing
