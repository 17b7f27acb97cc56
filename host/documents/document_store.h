#pragma once
// The seam of the document store: what the bound operations ask of every implementation
// (SQLite on this desk, PostgreSQL on the team server). Every trade document is kept as
// numbered versions. A finalised version is never changed in place by a different payload or
// status: such a save opens the next version. Saves of an existing document carry the version
// and updatedAt they last read (the concurrency token); a save based on an outdated version is
// refused with kDocumentConflictMessage, also when the newer version came from another process
// or another seat.
// Ids that break the record-id rule (support/record_id.h) are refused by every operation
// with "invalid document id: <why>" (likewise for the source document and customer ids).
// Thread safety: implementations are safe for concurrent use; each read sees whole versions.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "documents/document_record.h"
#include "support/result.h"
#include "support/timestamps.h"

namespace tb {

inline constexpr std::string_view kDocumentConflictMessage =
    "document was updated in another window; reopen it before saving";

class DocumentStore {
 public:
  virtual ~DocumentStore() = default;

  // Validates and stores `record` at time `now` (a store with a clock of its own, such as a
  // server's, may use that instead); returns the record as stored (id, version, status,
  // provenance and both timestamps filled in). A failed save writes nothing.
  virtual Result<DocumentRecord> save(DocumentRecord record, SystemTime now) = 0;
  // The latest version of every document, newest updatedAt first, then by id.
  virtual Result<std::vector<DocumentRecord>> list() = 0;
  // Every version of one document, newest first; empty when the id is unknown.
  virtual Result<std::vector<DocumentRecord>> versions(std::string_view id) = 0;
  // Version <= 0 means the latest. nullopt when there is no such version.
  virtual Result<std::optional<DocumentRecord>> get(std::string_view id, std::int64_t version) = 0;
  // Deletes the latest version when it is a draft; an unknown id is not an error.
  virtual Status deleteDraft(std::string_view id) = 0;
  // Later calls fail. Closing twice is harmless.
  virtual void close() = 0;
};

}  // namespace tb
