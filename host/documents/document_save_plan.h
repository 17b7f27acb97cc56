#pragma once
// What a save of a document does, decided from the incoming record and the latest stored
// version alone, so that every store (SQLite, the team server) applies the same rules and
// only carries the plan out in its own statements. Those statements must re-check, inside
// the database, that the stored version read is still the latest and unchanged, since
// another process or seat may have saved meanwhile.
// Thread safety: pure functions except the random id of prepareDocumentSave.

#include <optional>

#include "documents/document_record.h"
#include "support/result.h"
#include "support/timestamps.h"

namespace tb {

// Validates `record` (ids, tool, payload, status, relation, provenance), fills in the draft
// status for an empty one and a new random id for an empty id, and clears updatedBy, which
// only the store sets.
Status prepareDocumentSave(DocumentRecord& record);

enum class DocumentWrite {
  kFirstVersion,  // insert version 1
  kOverwrite,     // update the stored latest version in place
  kNextVersion,   // insert the version after the stored latest one, which stays as it is
};

struct DocumentSavePlan {
  DocumentWrite write;
  DocumentRecord record;  // the row to write, and the record the save returns
};

// `record` prepared by prepareDocumentSave; `stored` the latest version of its id, if any;
// `now` the time of the save. Fails with kDocumentConflictMessage when the record's
// (version, updatedAt) token is not the stored one.
Result<DocumentSavePlan> planDocumentSave(DocumentRecord record,
                                          const std::optional<DocumentRecord>& stored,
                                          SystemTime now);

// The save was based on an outdated version: kDocumentConflictMessage.
Error documentConflict();

}  // namespace tb
