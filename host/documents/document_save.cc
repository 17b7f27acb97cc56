// SqliteDocumentStore::save: the conditional statements that keep two windows from
// overwriting each other's edits (the rules of a save are in document_save_plan.h).
#include "documents/document_save_plan.h"
#include "documents/document_sql.h"
#include "documents/sqlite_document_store.h"
#include "storage/sqlite_statement.h"
#include "support/errors.h"

namespace tb {

namespace {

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

}  // namespace

Result<DocumentRecord> SqliteDocumentStore::save(DocumentRecord record, SystemTime now) {
  std::lock_guard<std::mutex> lock(mu_);
  if (auto valid = prepareDocumentSave(record); !valid.ok()) return valid.error();
  auto stored = latest(record.id);
  if (!stored.ok()) return stored.error();
  auto plan = planDocumentSave(std::move(record), *stored, now);
  if (!plan.ok()) return plan.error();
  if (plan->write == DocumentWrite::kFirstVersion) {
    WriteOutcome inserted = runWithColumns(db_, document_sql::kInsertFirst, plan->record, nullptr);
    if (!inserted.status.ok()) return errorf("save document: %w", inserted.status.error());
    return std::move(plan->record);
  }
  return writeExisting(std::move(plan).value(), **stored);
}

Result<DocumentRecord> SqliteDocumentStore::writeExisting(DocumentSavePlan plan,
                                                          const DocumentRecord& stored) {
  if (plan.write == DocumentWrite::kOverwrite) {
    WriteOutcome overwritten = runWithColumns(db_, document_sql::kOverwrite, plan.record, &stored);
    if (!overwritten.status.ok()) return errorf("save document: %w", overwritten.status.error());
    if (overwritten.changed != 1) return documentConflict();
    return std::move(plan.record);
  }
  WriteOutcome inserted = runWithColumns(db_, document_sql::kInsertNext, plan.record, &stored);
  // Only another save's version is a conflict. Anything else (a lock held past the wait, a
  // full disk) is no reason to reopen, which would throw the edits away.
  if (!inserted.status.ok() && !inserted.keyTaken) {
    return errorf("save document: %w", inserted.status.error());
  }
  if (!inserted.status.ok() || inserted.changed != 1) return documentConflict();
  return std::move(plan.record);
}

}  // namespace tb
