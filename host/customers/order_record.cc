#include "customers/order_record.h"

#include "support/json_record_reader.h"

namespace tb {

Json toJson(const OrderRecord& o) {
  Json json = Json::object();
  json["id"] = o.id;
  json["orderNumber"] = o.orderNumber;
  json["status"] = o.status;
  json["amount"] = o.amount;
  json["currency"] = o.currency;
  json["customerId"] = o.customerId;
  json["customerName"] = o.customerName;
  json["customerSnapshot"] = o.customerSnapshot;
  json["payload"] = o.payload;
  json["createdAt"] = o.createdAt;
  json["updatedAt"] = o.updatedAt;
  return json;
}

Result<OrderRecord> orderFromJson(const Json& json) {
  return readJsonRecord<OrderRecord>(json, [](JsonRecordReader& r, OrderRecord& o) {
    r.text("id", o.id);
    r.text("orderNumber", o.orderNumber);
    r.text("status", o.status);
    r.real("amount", o.amount);
    r.text("currency", o.currency);
    r.text("customerId", o.customerId);
    r.text("customerName", o.customerName);
    r.text("customerSnapshot", o.customerSnapshot);
    r.text("payload", o.payload);
    r.text("createdAt", o.createdAt);
    r.text("updatedAt", o.updatedAt);
  });
}

bool decodeArgument(const Json& in, OrderRecord& out) {
  return decodeRecordArgument(in, out, orderFromJson);
}

}  // namespace tb
