/*
 * Turns document records into JSON objects and back, and tests a status against the three status
 * constants. Reading passes each field through decodeField, which lets a missing or null key
 * through and leaves the type check to the decodeArgument overload for that field's type. Writing
 * and reading spell the keys separately, so a key renamed in one must be renamed in the other or
 * the field is silently lost.
 */
#include "document_record.h"

#include "operation_table.h"

namespace tb {

namespace {

// Absent and null leave `out` as it is.
template <class T>
bool decodeField(const Json& object, std::string_view key, T& out) {
  const Json* value = findField(object, key);
  if (value == nullptr || value->is_null()) return true;
  return decodeArgument(*value, out);
}

}  // namespace

bool isDocumentStatus(std::string_view status) {
  return status == kDraftStatus || status == kFinalisedStatus || status == kVoidedStatus;
}

Json toJson(const DocumentRecord& record) {
  Json json = Json::object();
  json["id"] = record.id;
  json["version"] = record.version;
  json["toolId"] = record.toolId;
  json["documentNumber"] = record.documentNumber;
  json["customerId"] = record.customerId;
  json["customerName"] = record.customerName;
  json["currency"] = record.currency;
  json["amount"] = record.amount;
  json["status"] = record.status;
  // An unset source or relation gets no key; reading the object back then finds nothing and keeps
  // the empty default.
  if (!record.sourceDocumentId.empty()) json["sourceDocumentId"] = record.sourceDocumentId;
  if (!record.relationType.empty()) json["relationType"] = record.relationType;
  json["payload"] = record.payload;
  json["createdAt"] = record.createdAt;
  json["updatedAt"] = record.updatedAt;
  return json;
}

bool decodeArgument(const Json& in, DocumentRecord& out) {
  if (!in.is_object()) return false;
  DocumentRecord record;
  // The chain stops at the first field of the wrong type. Decoding fills a local record, so such a
  // failure leaves `out` as the caller had it.
  bool ok = decodeField(in, "id", record.id) && decodeField(in, "version", record.version) &&
            decodeField(in, "toolId", record.toolId) &&
            decodeField(in, "documentNumber", record.documentNumber) &&
            decodeField(in, "customerId", record.customerId) &&
            decodeField(in, "customerName", record.customerName) &&
            decodeField(in, "currency", record.currency) &&
            decodeField(in, "amount", record.amount) && decodeField(in, "status", record.status) &&
            decodeField(in, "sourceDocumentId", record.sourceDocumentId) &&
            decodeField(in, "relationType", record.relationType) &&
            decodeField(in, "payload", record.payload) &&
            decodeField(in, "createdAt", record.createdAt) &&
            decodeField(in, "updatedAt", record.updatedAt);
  if (ok) out = std::move(record);
  return ok;
}

}  // namespace tb
