/*
 * Pure checks and merges that run around an order store's own reads and writes. orderToSave comes
 * before the lookup of the stored order, because it settles the id to look up; mergeOrderSave then
 * combines its result with what was found. Binding takes another path: orderBinding fills just the
 * customer fields of an otherwise empty record.
 */
#include "customers/order_rules.h"

#include "support/json.h"
#include "support/record_id.h"
#include "support/text_trim.h"
#include "support/uuid.h"

namespace tb {

namespace {

constexpr std::string_view kOrderIdName = "order id";
constexpr std::string_view kCustomerIdName = "customer id";

bool isValidPayload(const std::string& payload) {
  return !trimSpace(payload).empty() && parseJsonStrict(payload).ok();
}

}  // namespace

Result<OrderRecord> orderToSave(OrderRecord order) {
  // The payload is checked before the id, so an order with both wrong reports the payload.
  if (!isValidPayload(order.payload)) return Error{"order payload must be valid JSON"};
  if (auto valid = checkOrderId(order.id); !valid.ok()) return valid.error();
  if (trimSpace(order.id).empty()) order.id = newUuid();
  return order;
}

OrderRecord mergeOrderSave(OrderRecord order, const std::optional<OrderRecord>& stored,
                           const std::string& time, const std::string& author) {
  // With no stored order the empty record stands in, so a binding sent by the caller is
  // overwritten with empty strings.
  const OrderRecord kept = stored.value_or(OrderRecord{});
  order.createdAt = stored ? kept.createdAt : time;
  order.customerId = kept.customerId;
  order.customerName = kept.customerName;
  order.customerSnapshot = kept.customerSnapshot;
  order.updatedAt = time;
  order.updatedBy = author;
  return order;
}

Result<OrderRecord> orderBinding(const CustomerRecord& customer) {
  if (auto valid = refuseInvalidRecordId(customer.id, kCustomerIdName); !valid.ok()) {
    return valid.error();
  }
  if (trimSpace(customer.id).empty()) return Error{"customer id is required"};
  OrderRecord binding;
  binding.customerId = customer.id;
  binding.customerName = customer.company;
  binding.customerSnapshot = encodeCustomer(customer);
  return binding;
}

Status checkOrderId(std::string_view orderId) {
  return refuseInvalidRecordId(orderId, kOrderIdName);
}

Result<bool> customerIdToList(std::string_view customerId) {
  if (auto valid = refuseInvalidRecordId(customerId, kCustomerIdName); !valid.ok()) {
    return valid.error();
  }
  return !trimSpace(customerId).empty();
}

}  // namespace tb
