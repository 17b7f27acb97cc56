#include "customers/order_record.h"

#include "support/json_record_reader.h"
#include "support/json_record_writer.h"

namespace tb {
namespace {

// The fields in declared order, for reading (JsonRecordReader, a record) and writing
// (JsonRecordWriter, a const record) alike.
constexpr auto orderFields = [](auto& v, auto& o) {
  v.text("id", o.id);
  v.text("orderNumber", o.orderNumber);
  v.text("status", o.status);
  v.real("amount", o.amount);
  v.text("currency", o.currency);
  v.text("customerId", o.customerId);
  v.text("customerName", o.customerName);
  v.text("customerSnapshot", o.customerSnapshot);
  v.text("payload", o.payload);
  v.text("createdAt", o.createdAt);
  v.text("updatedAt", o.updatedAt);
  v.textOmittedWhenEmpty("updatedBy", o.updatedBy);
};

// A typical order with its customer snapshot, to size a list's text once.
constexpr std::size_t kTypicalOrderJson = 2048;

}  // namespace

std::string encodeOrder(const OrderRecord& order) {
  return JsonRecordWriter::encode(order, orderFields, kTypicalOrderJson);
}

std::string encodeOrders(const std::vector<OrderRecord>& orders) {
  return JsonRecordWriter::encodeList(orders, orderFields, kTypicalOrderJson);
}

Json toJson(const OrderRecord& order) { return JsonRecordWriter::json(order, orderFields); }

Result<OrderRecord> orderFromJson(const Json& json) {
  return readJsonRecord<OrderRecord>(json, orderFields);
}

bool decodeArgument(const Json& in, OrderRecord& out) {
  return decodeRecordArgument(in, out, orderFromJson);
}

}  // namespace tb
