#include "documents/document_record.h"

#include "support/json_record_reader.h"

namespace tb {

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
  if (!record.sourceDocumentId.empty()) json["sourceDocumentId"] = record.sourceDocumentId;
  if (!record.relationType.empty()) json["relationType"] = record.relationType;
  json["payload"] = record.payload;
  json["createdAt"] = record.createdAt;
  json["updatedAt"] = record.updatedAt;
  return json;
}

Result<DocumentRecord> documentFromJson(const Json& json) {
  return readJsonRecord<DocumentRecord>(json, [](JsonRecordReader& r, DocumentRecord& d) {
    r.text("id", d.id);
    r.integer("version", d.version);
    r.text("toolId", d.toolId);
    r.text("documentNumber", d.documentNumber);
    r.text("customerId", d.customerId);
    r.text("customerName", d.customerName);
    r.text("currency", d.currency);
    r.real("amount", d.amount);
    r.text("status", d.status);
    r.text("sourceDocumentId", d.sourceDocumentId);
    r.text("relationType", d.relationType);
    r.text("payload", d.payload);
    r.text("createdAt", d.createdAt);
    r.text("updatedAt", d.updatedAt);
  });
}

bool decodeArgument(const Json& in, DocumentRecord& out) {
  return in.is_object() && decodeRecordArgument(in, out, documentFromJson);
}

}  // namespace tb
