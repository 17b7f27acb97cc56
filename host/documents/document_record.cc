/*
 * Carries documents across the JSON boundary in both directions through one shared field list,
 * which the encoders, toJson and documentFromJson all hand to the generic reader or writer.
 * Interface arguments take the same path, since decodeArgument reads through documentFromJson. The
 * status check stands apart and needs no JSON.
 */
#include "documents/document_record.h"

#include "support/json_record_reader.h"
#include "support/json_record_writer.h"

namespace tb {
namespace {

// The fields in declared order, for reading (JsonRecordReader, a record) and writing
// (JsonRecordWriter, a const record) alike.
constexpr auto documentFields = [](auto& v, auto& d) {
  // A field missing from this list is lost both when writing and when reading, with no error.
  v.text("id", d.id);
  v.integer("version", d.version);
  v.text("toolId", d.toolId);
  v.text("documentNumber", d.documentNumber);
  v.text("customerId", d.customerId);
  v.text("customerName", d.customerName);
  v.text("currency", d.currency);
  v.real("amount", d.amount);
  v.text("status", d.status);
  v.textOmittedWhenEmpty("sourceDocumentId", d.sourceDocumentId);
  v.textOmittedWhenEmpty("relationType", d.relationType);
  v.text("payload", d.payload);
  v.text("createdAt", d.createdAt);
  v.text("updatedAt", d.updatedAt);
  v.textOmittedWhenEmpty("updatedBy", d.updatedBy);
};

// A typical document with its payload, to size a list's text once.
constexpr std::size_t kTypicalDocumentJson = 4096;

}  // namespace

// Exact match, so an empty status is refused; validateRecord fills in the draft status before
// asking.
bool isDocumentStatus(std::string_view status) {
  return status == kDraftStatus || status == kFinalisedStatus || status == kVoidedStatus;
}

std::string encodeDocument(const DocumentRecord& record) {
  return JsonRecordWriter::encode(record, documentFields, kTypicalDocumentJson);
}

std::string encodeDocuments(const std::vector<DocumentRecord>& records) {
  return JsonRecordWriter::encodeList(records, documentFields, kTypicalDocumentJson);
}

Json toJson(const DocumentRecord& record) {
  return JsonRecordWriter::json(record, documentFields);
}

Result<DocumentRecord> documentFromJson(const Json& json) {
  return readJsonRecord<DocumentRecord>(json, documentFields);
}

// Refusing null is left to decodeRecordArgument, because documentFromJson turns null into a
// default record.
bool decodeArgument(const Json& in, DocumentRecord& out) {
  return decodeRecordArgument(in, out, documentFromJson);
}

}  // namespace tb
