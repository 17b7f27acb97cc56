#pragma once
// DocumentRecord: one stored version of a trade document, and its JSON as it crosses the
// bound operations. Thread safety: plain values and pure functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace tb {

inline constexpr std::string_view kDraftStatus = "草稿";
inline constexpr std::string_view kFinalisedStatus = "已定稿";
inline constexpr std::string_view kVoidedStatus = "已作废";

// Fields in the order of the table's columns; updatedBy only on the team server.
struct DocumentRecord {
  std::string id;
  std::int64_t version = 0;
  std::string toolId;
  std::string documentNumber;
  std::string customerId;
  std::string customerName;
  std::string currency;
  double amount = 0;
  std::string status;
  std::string sourceDocumentId;  // "sourceDocumentId", left out of JSON when empty
  std::string relationType;      // "relationType", left out of JSON when empty
  std::string payload;           // JSON text, opaque to the host
  std::string createdAt;
  std::string updatedAt;
  std::string updatedBy;  // the seat that wrote the version last; "updatedBy", left out when empty
};

bool isDocumentStatus(std::string_view status);

// The record's JSON text, written straight from the fields; the same as a Json value.
std::string encodeDocument(const DocumentRecord& record);
std::string encodeDocuments(const std::vector<DocumentRecord>& records);
Json toJson(const DocumentRecord& record);
// For bound operations returning documents.
inline std::string encodeResult(const DocumentRecord& record) { return encodeDocument(record); }
inline std::string encodeResult(const std::vector<DocumentRecord>& records) {
  return encodeDocuments(records);
}

// A record from JSON the way every store record is read (JsonRecordReader); null gives the
// default record.
Result<DocumentRecord> documentFromJson(const Json& json);

// Reads a record sent by the interface: unknown keys ignored, absent or null fields left at
// their defaults; false when the value is not an object (null included) or a field has the wrong JSON type.
bool decodeArgument(const Json& in, DocumentRecord& out);

}  // namespace tb
