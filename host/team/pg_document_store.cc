/*
 * Saves, finds, lists and deletes document versions through the team session shared with other
 * stores. The public methods hand a callback to reading() or writing(), which fetch the session
 * and run the callback on a connection. A save reads the latest version, has planDocumentSave
 * decide what to write, and applyPlan carries that out with statements that check again what was
 * read. The callbacks replace any result captured by an earlier run, so running one again leaves
 * nothing stale behind.
 */
#include "team/pg_document_store.h"

#include "documents/document_save_plan.h"
#include "support/errors.h"
#include "support/record_id.h"
#include "support/text_trim.h"
#include "team/pg_document_sql.h"
#include "team/team_errors.h"

namespace tb {

namespace {

namespace sql = pg_document_sql;

constexpr std::string_view kDocumentIdName = "document id";

// The columns in table order, updated_by last ($1 to $15 of kInsert and kOverwrite).
std::vector<PgParameter> columnValues(const DocumentRecord& r) {
  // The position here is the placeholder number, so a new column has to go in at the same place as
  // in the SQL. Numbers travel as text; the amount goes through pgRealText so that it reads back
  // as the same double.
  return {r.id,       std::to_string(r.version), r.toolId,       r.documentNumber,
          r.customerId, r.customerName,         r.currency,     pgRealText(r.amount),
          r.status,   r.sourceDocumentId,       r.relationType, r.payload,
          r.createdAt, r.updatedAt,             r.updatedBy};
}

Result<std::vector<DocumentRecord>> queryRows(PgConnection& connection, std::string_view statement,
                                              const std::vector<PgParameter>& parameters,
                                              std::string_view what, std::string_view scanFormat) {
  auto rows = connection.query(statement, parameters);
  // A failed query names the step through `what`, while rows that came back but cannot be
  // converted are reported through `scanFormat`.
  if (!rows.ok()) return teamErrorIn(what, rows.error());
  return readPgDocumentRows(*rows, scanFormat);
}

// The one row a query selects, or nullopt; `what` names the step in every failure.
Result<std::optional<DocumentRecord>> queryOne(PgConnection& connection, std::string_view statement,
                                               const std::vector<PgParameter>& parameters,
                                               std::string_view what) {
  auto rows = queryRows(connection, statement, parameters, what, std::string(what) + ": %w");
  if (!rows.ok()) return rows.error();
  if (rows->empty()) return std::optional<DocumentRecord>();
  return std::optional<DocumentRecord>(std::move(rows->front()));
}

Result<std::optional<DocumentRecord>> latest(PgConnection& connection, std::string_view id) {
  return queryOne(connection, sql::kLatest, {std::string(id)}, "find document");
}

// Runs a write that returns the versions it wrote; true when it wrote exactly one row.
Result<bool> wroteOne(PgConnection& connection, std::string_view statement,
                      const std::vector<PgParameter>& parameters, std::string_view what) {
  auto rows = connection.query(statement, parameters);
  if (!rows.ok()) return teamErrorIn(what, rows.error());
  // No row is not an error here: applyPlan turns it into a conflict, deleteDraft into its own
  // refusal.
  return rows->rows() == 1;
}

// Carries out the plan inside the save's transaction. A write that finds the version it
// builds on changed or no longer the latest is a conflict; the transaction then rolls back.
Status applyPlan(PgConnection& connection, const DocumentSavePlan& plan, const std::optional<DocumentRecord>& stored) {
  const DocumentRecord& record = plan.record;
  Result<bool> applied = false;
  if (plan.write == DocumentWrite::kOverwrite) {
    std::vector<PgParameter> parameters = columnValues(record);
    // This becomes $16, the time the save read, while $14 is the new time from the plan. If
    // another seat has changed updated_at since the read, the WHERE clause matches no row and the
    // save ends as a conflict. An overwrite needs a stored version, as `stored` is dereferenced
    // unchecked.
    parameters.push_back(stored->updatedAt);
    applied = wroteOne(connection, sql::kOverwrite, parameters, "save document");
  } else {
    applied = true;
    if (plan.write == DocumentWrite::kNextVersion) {
      // Retiring comes before the insert, because a second latest version would make the insert
      // write nothing. With version 3 stored, its latest flag is cleared first, and only then can
      // the next version go in as the latest.
      applied = wroteOne(connection, sql::kRetire,
                         {stored->id, std::to_string(stored->version), stored->updatedAt}, "save document");
    }
    // A first version has nothing to retire and arrives here with `applied` still true. If the
    // insert writes nothing after a retire, the conflict returned below rolls the retire back too,
    // so the document keeps its latest version.
    if (applied.ok() && *applied) applied = wroteOne(connection, sql::kInsert, columnValues(record), "save document");
  }
  if (!applied.ok()) return applied.error();
  if (!*applied) return documentConflict();
  return okStatus();
}

// Passes on only success or failure, which is what the session's read expects from its callback;
// the value itself stays in `answer`.
template <class T>
Status statusOf(const Result<T>& result) {
  return result.ok() ? okStatus() : Status(result.error());
}

}  // namespace

Result<std::unique_ptr<PgDocumentStore>> PgDocumentStore::open(std::shared_ptr<TeamSession> session) {
  if (!session) return Error{"open team document store: no team session"};
  // The constructor is private, so make_unique cannot be used.
  return std::unique_ptr<PgDocumentStore>(new PgDocumentStore(std::move(session)));
}

void PgDocumentStore::close() {
  std::lock_guard<std::mutex> lock(mu_);
  // Drops only this store's reference. A call that already fetched the session holds its own and
  // can finish.
  session_.reset();
}

Result<std::shared_ptr<TeamSession>> PgDocumentStore::session() {
  std::lock_guard<std::mutex> lock(mu_);
  if (!session_) return Error{"team document store is closed"};
  // Returns a copy of the pointer, which keeps the session alive for the caller even if close()
  // runs meanwhile. The mutex is released before any work on the server, so calls do not hold each
  // other up here.
  return session_;
}

template <class T, class Query>
Result<T> PgDocumentStore::reading(Query query) {
  auto session = this->session();
  if (!session.ok()) return session.error();
  // Optional because the session may fail before the query runs. The status is therefore checked
  // before `answer` is dereferenced.
  std::optional<Result<T>> answer;
  Status read = (*session)->read([&](PgConnection& connection) {
    answer.emplace(query(connection));
    return statusOf(*answer);
  });
  if (!read.ok()) return read.error();
  return std::move(*answer);
}

Status PgDocumentStore::writing(std::string_view what,
                                const std::function<Status(const TeamWriteContext&)>& work) {
  auto session = this->session();
  if (!session.ok()) return session.error();
  bool refused = false;  // by the work itself, whose message is final
  Status written = (*session)->write([&](const TeamWriteContext& context) {
    Status done = work(context);
    // Set on each run, so the last one counts. A conflict from `work` sets it and is returned
    // unchanged; if `work` succeeds and the commit fails, it stays false and the error gets the
    // step's name.
    refused = !done.ok();
    return done;
  });
  if (!written.ok() && !refused) return teamErrorIn(what, written.error());
  return written;
}

Result<DocumentRecord> PgDocumentStore::save(DocumentRecord record, SystemTime) {
  // Checked before the transaction starts, so a record refused here never reaches the server.
  if (auto valid = prepareDocumentSave(record); !valid.ok()) return valid.error();
  std::optional<DocumentRecord> saved;
  Status written = writing("save document", [&](const TeamWriteContext& context) -> Status {
    saved.reset();
    auto stored = latest(context.connection, record.id);
    if (!stored.ok()) return stored.error();
    // `record` is not moved into the plan, so it is still there if this work runs again.
    auto plan = planDocumentSave(record, *stored, context.now);
    if (!plan.ok()) return plan.error();
    // The seat comes from the session's context and replaces whatever name the caller's record
    // carried.
    plan->record.updatedBy = context.seat;
    if (Status applied = applyPlan(context.connection, *plan, *stored); !applied.ok()) return applied;
    saved = std::move(plan->record);
    return okStatus();
  });
  if (!written.ok()) return written.error();
  return std::move(*saved);
}

Result<std::vector<DocumentRecord>> PgDocumentStore::list() {
  return reading<std::vector<DocumentRecord>>([](PgConnection& connection) {
    return queryRows(connection, sql::kList, {}, "list documents", "scan document: %w");
  });
}

Result<std::vector<DocumentRecord>> PgDocumentStore::versions(std::string_view id) {
  if (auto valid = refuseInvalidRecordId(id, kDocumentIdName); !valid.ok()) return valid.error();
  return reading<std::vector<DocumentRecord>>([id](PgConnection& connection) {
    return queryRows(connection, sql::kVersions, {std::string(id)}, "list document versions",
                     "scan document version: %w");
  });
}

Result<std::optional<DocumentRecord>> PgDocumentStore::get(std::string_view id, std::int64_t version) {
  if (auto valid = refuseInvalidRecordId(id, kDocumentIdName); !valid.ok()) return valid.error();
  // A blank id that passed the check has no document. The answer comes before the session is
  // fetched, so it is the same on a closed store.
  if (trimSpace(id).empty()) return std::optional<DocumentRecord>();
  return reading<std::optional<DocumentRecord>>([id, version](PgConnection& connection) {
    // Zero or a negative version asks for the latest; 3 asks for exactly version 3, whether or not
    // it is still the latest.
    if (version <= 0) return latest(connection, id);
    return queryOne(connection, sql::kExact, {std::string(id), std::to_string(version)}, "get document");
  });
}

// The look-up and the delete share one transaction; the delete itself re-checks that the row
// is still the latest draft, should another seat save it in between.
Status PgDocumentStore::deleteDraft(std::string_view id) {
  if (auto valid = refuseInvalidRecordId(id, kDocumentIdName); !valid.ok()) return valid;
  return writing("delete document draft", [id](const TeamWriteContext& context) -> Status {
    auto found = latest(context.connection, id);
    if (!found.ok()) return found.error();
    // Deleting a document that is not stored succeeds, so a repeated delete does no harm.
    if (!found->has_value()) return okStatus();
    const DocumentRecord& draft = **found;
    const Error notDraft{"only draft documents can be deleted"};
    if (draft.status != kDraftStatus) return notDraft;
    auto removed = wroteOne(context.connection, sql::kDeleteDraft,
                            {std::string(id), std::to_string(draft.version), std::string(kDraftStatus)},
                            "delete document draft");
    if (!removed.ok()) return removed.error();
    // The row was a draft when read, but the delete no longer found it as the latest draft under
    // that version. The caller gets the same refusal as for a document that was not a draft to
    // begin with.
    if (!*removed) return notDraft;
    // Has to follow the delete, or max(version) would still be the draft. After draft 3 is
    // deleted, version 2 becomes the latest again. If the draft was the only version, max is NULL,
    // no row matches, and the delete still succeeds with the document gone.
    if (auto restored = context.connection.query(sql::kRestoreLatest, {std::string(id)}); !restored.ok()) {
      return teamErrorIn("delete document draft", restored.error());
    }
    return okStatus();
  });
}

}  // namespace tb
