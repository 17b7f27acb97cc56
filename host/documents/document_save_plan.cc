/*
 * Decides what saving a document writes, without touching a database. prepareDocumentSave comes
 * first: it validates and completes the record, and the id it leaves there is the one to look up
 * the stored version by. planDocumentSave then compares the two and picks a first version, an
 * overwrite or a next version.
 */
#include "documents/document_save_plan.h"

#include <chrono>

#include "config/document_titles.h"
#include "documents/document_derivative.h"
#include "documents/document_store.h"
#include "support/record_id.h"
#include "support/text_trim.h"
#include "support/uuid.h"

namespace tb {

namespace {

// The record's own id and the ids it refers to; empty ones are filled in or mean "none".
Status validateIds(const DocumentRecord& record) {
  Status valid = refuseInvalidRecordId(record.id, "document id");
  if (valid.ok()) valid = refuseInvalidRecordId(record.sourceDocumentId, "source document id");
  if (valid.ok()) valid = refuseInvalidRecordId(record.customerId, "customer id");
  return valid;
}

Status validateRecord(DocumentRecord& record) {
  if (auto valid = validateIds(record); !valid.ok()) return valid;
  if (!isDocumentTool(trimSpace(record.toolId))) return Error{"invalid document tool"};
  if (trimSpace(record.payload).empty() || !parseJsonStrict(record.payload).ok()) {
    return Error{"document payload must be valid JSON"};
  }
  // Must come before the status check, which refuses an empty status.
  if (record.status.empty()) record.status = std::string(kDraftStatus);
  if (!isDocumentStatus(record.status)) return Error{"invalid document status"};
  if (!record.relationType.empty() && !isDocumentRelation(record.relationType)) {
    return Error{"invalid document relation type"};
  }
  // Source and relation type are either both empty or both set.
  if (record.sourceDocumentId.empty() != record.relationType.empty()) {
    return Error{"document provenance requires both source and relation type"};
  }
  return okStatus();
}

// A finalised version keeps its text: only an identical finalised save refreshes it in place.
bool opensNextVersion(const DocumentRecord& stored, const DocumentRecord& incoming) {
  // Stored drafts and voided documents are overwritten in place. Payloads are compared as text, so
  // even changed whitespace in a finalised one opens a new version.
  if (stored.status != kFinalisedStatus) return false;
  return incoming.status != kFinalisedStatus || incoming.payload != stored.payload;
}

}  // namespace

Error documentConflict() { return Error{std::string(kDocumentConflictMessage)}; }

Status prepareDocumentSave(DocumentRecord& record) {
  if (auto valid = validateRecord(record); !valid.ok()) return valid;
  if (record.id.empty()) record.id = newUuid();
  record.updatedBy.clear();
  return okStatus();
}

Result<DocumentSavePlan> planDocumentSave(DocumentRecord record,
                                          const std::optional<DocumentRecord>& stored,
                                          SystemTime now) {
  // With nothing stored, the caller's version and timestamps are ignored and replaced.
  if (!stored) {
    record.version = 1;
    record.createdAt = record.updatedAt = formatRfc3339Nano(now);
    return DocumentSavePlan{DocumentWrite::kFirstVersion, std::move(record)};
  }
  if (record.version != stored->version || record.updatedAt.empty() ||
      record.updatedAt != stored->updatedAt) {
    return documentConflict();
  }
  std::string updatedAt = formatRfc3339Nano(now);
  // Every successful save must change updatedAt, or the next token check could not tell.
  if (updatedAt == stored->updatedAt) updatedAt = formatRfc3339Nano(now + std::chrono::nanoseconds(1));
  // A save naming no provenance inherits the stored pair, so saving cannot clear it.
  // validateRecord has already refused half a pair.
  if (record.sourceDocumentId.empty() && record.relationType.empty()) {
    record.sourceDocumentId = stored->sourceDocumentId;
    record.relationType = stored->relationType;
  }
  record.createdAt = stored->createdAt;
  record.updatedAt = updatedAt;
  if (!opensNextVersion(*stored, record)) {
    return DocumentSavePlan{DocumentWrite::kOverwrite, std::move(record)};
  }
  // If finalised version 3 is saved with an edited payload, version 4 is inserted with the
  // createdAt of version 3.
  record.version = stored->version + 1;
  return DocumentSavePlan{DocumentWrite::kNextVersion, std::move(record)};
}

}  // namespace tb
