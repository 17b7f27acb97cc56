#pragma once
// The document store on this desk: every trade document as numbered versions in "documents.db",
// behind the seam of document_store.h.
// A finalised version is never changed in place by a different payload or status: such a
// save opens the next version. Saves of an existing document carry the version and updatedAt
// they last read (the concurrency token); a save based on an outdated version is refused, also
// when the newer version was written by another process on the same file.
// Thread safety: safe for concurrent use. Every operation holds the store's lock, so within
// the process the threads' statements on the one connection never interleave. Each read is
// one statement, so it sees only what a save committed: whole versions.
// Opening waits up to kStoreLockWait, and every later operation, reads and DeleteDraft
// included, up to kDocumentLockWait for another process that holds the database's lock; held
// past that, the operation fails with "database is locked", a retryable error
// (Error::retryable).
// Ids that break the record-id rule (support/record_id.h) are refused by every operation
// with "invalid document id: <why>" (likewise for the source document and customer ids).

#include "documents/document_store.h"
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "documents/document_record.h"
#include "documents/document_save_plan.h"
#include "storage/sqlite_database.h"
#include "support/result.h"
#include "support/timestamps.h"

namespace tb {

inline constexpr std::chrono::milliseconds kDocumentLockWait{1000};

class SqliteDocumentStore final : public DocumentStore {
 public:
  // Creates the directory (0755), opens the file, creates the table when missing and adds the
  // provenance columns to a table written before they existed. A lock still held by another
  // process after the wait gives a retryable error.
  static Result<std::unique_ptr<SqliteDocumentStore>> open(const std::filesystem::path& path);
  // The store of the tenant's data directory.
  static Result<std::unique_ptr<SqliteDocumentStore>> openDefault(std::string_view tenantCode);

  // Validates and stores `record` at time `now`; returns the record as stored (id, version,
  // status, provenance and both timestamps filled in). A failed save writes nothing.
  Result<DocumentRecord> save(DocumentRecord record, SystemTime now) override;
  // The latest version of every document, newest updatedAt first, then by id.
  Result<std::vector<DocumentRecord>> list() override;
  // Every version of one document, newest first; empty when the id is unknown.
  Result<std::vector<DocumentRecord>> versions(std::string_view id) override;
  // Version <= 0 means the latest. nullopt when there is no such version.
  Result<std::optional<DocumentRecord>> get(std::string_view id, std::int64_t version) override;
  // Deletes the latest version when it is a draft; an unknown id is not an error.
  Status deleteDraft(std::string_view id) override;
  void close() override;

  // The store's connection, for inspecting its settings; statements on it bypass the
  // store's lock.
  SqliteDatabase& database() { return db_; }

 private:
  explicit SqliteDocumentStore(SqliteDatabase db) : db_(std::move(db)) {}
  static Result<std::unique_ptr<SqliteDocumentStore>> prepare(Result<SqliteDatabase> db);
  // The operations below run with mu_ held.
  Result<std::optional<DocumentRecord>> latest(std::string_view id);
  Result<DocumentRecord> writeExisting(DocumentSavePlan plan, const DocumentRecord& stored);

  SqliteDatabase db_;
  std::mutex mu_;  // one operation on the connection at a time
};

}  // namespace tb
