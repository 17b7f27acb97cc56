// SqliteDocumentStore::save: validation, first versions, and the conditional statements that keep
// two windows from overwriting each other's edits.
#include <chrono>

#include "config/document_titles.h"
#include "documents/document_derivative.h"
#include "documents/document_sql.h"
#include "documents/sqlite_document_store.h"
#include "storage/sqlite_statement.h"
#include "support/errors.h"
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
  if (record.status.empty()) record.status = std::string(kDraftStatus);
  if (!isDocumentStatus(record.status)) return Error{"invalid document status"};
  if (!record.relationType.empty() && !isDocumentRelation(record.relationType)) {
    return Error{"invalid document relation type"};
  }
  if (record.sourceDocumentId.empty() != record.relationType.empty()) {
    return Error{"document provenance requires both source and relation type"};
  }
  return okStatus();
}

// Binds ?1 to ?14 in column order.
Status bindAllColumns(SqliteStatement& statement, const DocumentRecord& r) {
  Status bound = statement.bind(1, r.id);
  if (bound.ok()) bound = statement.bind(2, r.version);
  const std::string* texts[] = {&r.toolId, &r.documentNumber, &r.customerId, &r.customerName,
                                &r.currency};
  for (int i = 0; i < 5 && bound.ok(); ++i) bound = statement.bind(3 + i, *texts[i]);
  if (bound.ok()) bound = statement.bind(8, r.amount);
  const std::string* rest[] = {&r.status,  &r.sourceDocumentId, &r.relationType,
                               &r.payload, &r.createdAt,        &r.updatedAt};
  for (int i = 0; i < 6 && bound.ok(); ++i) bound = statement.bind(9 + i, *rest[i]);
  return bound;
}

struct WriteOutcome {
  Status status;
  std::int64_t changed = 0;
  bool keyTaken = false;  // refused by the key: another save wrote that version first
};

// Runs a statement over all columns of `record`, plus ?15 = the updated_at the caller read
// and ?16 = the version it read.
WriteOutcome runWithColumns(SqliteDatabase& db, std::string_view sql, const DocumentRecord& record,
                            const DocumentRecord* read) {
  auto statement = SqliteStatement::prepare(db.handle(), sql);
  if (!statement.ok()) return {statement.error()};
  statement->waitForLocks(kDocumentLockWait);
  Status status = bindAllColumns(*statement, record);
  if (status.ok() && read != nullptr) status = statement->bind(15, read->updatedAt);
  if (status.ok() && read != nullptr) status = statement->bind(16, read->version);
  if (status.ok()) status = statement->run();
  if (!status.ok()) return {status, 0, (statement->lastFailure() & 0xff) == SQLITE_CONSTRAINT};
  return {status, statement->changes(), false};
}

// A finalised version keeps its text: only an identical finalised save refreshes it in place.
bool opensNextVersion(const DocumentRecord& stored, const DocumentRecord& incoming) {
  if (stored.status != kFinalisedStatus) return false;
  return incoming.status != kFinalisedStatus || incoming.payload != stored.payload;
}

}  // namespace

Result<DocumentRecord> SqliteDocumentStore::save(DocumentRecord record, SystemTime now) {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto valid = validateRecord(record); !valid.ok()) return valid.error();
  if (record.id.empty()) record.id = newUuid();
  auto stored = latest(record.id);
  if (!stored.ok()) return stored.error();
  if (stored->has_value()) return saveExisting(std::move(record), **stored, now);

  record.version = 1;
  record.createdAt = record.updatedAt = formatRfc3339Nano(now);
  WriteOutcome inserted = runWithColumns(db_, document_sql::kInsertFirst, record, nullptr);
  if (!inserted.status.ok()) return errorf("save document: %w", inserted.status.error());
  return record;
}

Result<DocumentRecord> SqliteDocumentStore::saveExisting(DocumentRecord record,
                                                   const DocumentRecord& stored, SystemTime now) {
  const Error conflict{std::string(kDocumentConflictMessage)};
  if (record.version != stored.version || record.updatedAt.empty() ||
      record.updatedAt != stored.updatedAt) {
    return conflict;
  }
  std::string updatedAt = formatRfc3339Nano(now);
  // Every successful save must change updatedAt, or the next token check could not tell.
  if (updatedAt == stored.updatedAt)
    updatedAt = formatRfc3339Nano(now + std::chrono::nanoseconds(1));
  if (record.sourceDocumentId.empty() && record.relationType.empty()) {
    record.sourceDocumentId = stored.sourceDocumentId;
    record.relationType = stored.relationType;
  }
  record.createdAt = stored.createdAt;
  record.updatedAt = updatedAt;

  if (!opensNextVersion(stored, record)) {
    WriteOutcome overwritten = runWithColumns(db_, document_sql::kOverwrite, record, &stored);
    if (!overwritten.status.ok()) return errorf("save document: %w", overwritten.status.error());
    if (overwritten.changed != 1) return conflict;
    return record;
  }
  record.version = stored.version + 1;
  WriteOutcome inserted = runWithColumns(db_, document_sql::kInsertNext, record, &stored);
  // Only another save's version is a conflict. Anything else (a lock held past the wait, a
  // full disk) is no reason to reopen, which would throw the edits away.
  if (!inserted.status.ok() && !inserted.keyTaken) {
    return errorf("save document: %w", inserted.status.error());
  }
  if (!inserted.status.ok() || inserted.changed != 1) return conflict;
  return record;
}

}  // namespace tb
