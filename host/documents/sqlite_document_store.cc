#include "documents/sqlite_document_store.h"

#include <algorithm>
#include <set>
#include <string>

#include "documents/document_rows.h"
#include "documents/document_sql.h"
#include "storage/sqlite_statement.h"
#include "storage/tenant_database.h"
#include "support/errors.h"
#include "support/record_id.h"
#include "support/text_trim.h"

namespace tb {

namespace {

constexpr std::int64_t kMappedBytes = std::int64_t{256} << 20;
constexpr std::string_view kDocumentIdName = "document id";

constexpr TenantDatabaseMessages kOpenMessages{"create document data directory: %w",
                                               "open document database: %w"};

Result<std::set<std::string>> documentColumns(SqliteDatabase& db) {
  auto statement = SqliteStatement::prepare(db.handle(), "PRAGMA table_info(document_versions)");
  if (!statement.ok()) return errorf("inspect document table: %w", statement.error());
  std::set<std::string> names;
  for (bool first = true;; first = false) {
    auto row = statement->step();
    if (!row.ok()) return first ? errorf("inspect document table: %w", row.error()) : row.error();
    if (!*row) return names;
    if (statement->columnType(1) != SQLITE_TEXT) {
      return errorf("inspect document column: %s", "column name is not text");
    }
    names.insert(statement->columnText(1));
  }
}

// Tables written before documents recorded their origin gain the two provenance columns,
// with empty values for the rows already there.
Status addProvenanceColumns(SqliteDatabase& db) {
  auto columns = documentColumns(db);
  if (!columns.ok()) return columns.error();
  for (std::string_view column : {"source_document_id", "relation_type"}) {
    if (columns->contains(std::string(column))) continue;
    auto added = db.exec("ALTER TABLE document_versions ADD COLUMN " + std::string(column) +
                         " TEXT NOT NULL DEFAULT ''");
    if (!added.ok()) return errorf("add document provenance column %s: %w", column, added.error());
  }
  return okStatus();
}

// A statement of the store: it waits, as a save does, for another process holding the lock.
Result<SqliteStatement> waiting(Result<SqliteStatement> statement) {
  if (statement.ok()) statement->waitForLocks(kDocumentLockWait);
  return statement;
}

// The one row a query selects, or nullopt; `format` prefixes every failure.
Result<std::optional<DocumentRecord>> queryOne(Result<SqliteStatement> statement,
                                               std::string_view format) {
  if (!statement.ok()) return errorf(format, statement.error());
  auto rows = readDocumentRows(*statement, format, format);
  if (!rows.ok()) return rows.error();
  if (rows->empty()) return std::optional<DocumentRecord>();
  return std::optional<DocumentRecord>(std::move(rows->front()));
}

// Newest updatedAt first as text, then by id: the byte order of SQLite's own text comparison.
// An index is sorted, so the large records are moved once rather than at every swap.
std::vector<DocumentRecord> newestFirst(std::vector<DocumentRecord> records) {
  std::vector<std::size_t> order(records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&records](std::size_t a, std::size_t b) {
    const DocumentRecord& x = records[a];
    const DocumentRecord& y = records[b];
    if (int c = x.updatedAt.compare(y.updatedAt); c != 0) return c > 0;
    return x.id < y.id;
  });
  std::vector<DocumentRecord> sorted;
  sorted.reserve(records.size());
  for (std::size_t i : order) sorted.push_back(std::move(records[i]));
  return sorted;
}

}  // namespace

Result<std::unique_ptr<SqliteDocumentStore>> SqliteDocumentStore::open(const std::filesystem::path& path) {
  if (auto made = createDatabaseDirectory(path.parent_path()); !made.ok()) {
    return errorf(kOpenMessages.createDirectory, made.error());
  }
  auto db = SqliteDatabase::open(path);
  if (!db.ok()) return errorf(kOpenMessages.openDatabase, db.error());
  return prepare(std::move(db));
}

Result<std::unique_ptr<SqliteDocumentStore>> SqliteDocumentStore::openDefault(std::string_view tenantCode) {
  return prepare(openTenantDatabase(tenantCode, "documents.db", kOpenMessages));
}

Result<std::unique_ptr<SqliteDocumentStore>> SqliteDocumentStore::prepare(Result<SqliteDatabase> db) {
  if (!db.ok()) return db.error();
  // The opening waits for a window that is saving, as the other stores' openings do
  // (SqliteDatabase::open); the operations afterwards keep their own waits.
  // On failure the database closes with `db` going out of scope.
  if (auto created = db->exec(document_sql::kCreateTable); !created.ok()) {
    return errorf("create document table: %w", created.error());
  }
  if (auto migrated = addProvenanceColumns(*db); !migrated.ok()) return migrated.error();
  // From here each statement keeps its own wait (kDocumentLockWait), retried from its start.
  db->waitForLocks(std::chrono::milliseconds(0));
  // Lists read every latest row; mapped pages spare a read call and a copy per page. A
  // mapping the system refuses only leaves the store on ordinary reads.
  (void)db->exec("PRAGMA mmap_size=" + std::to_string(kMappedBytes));
  return std::unique_ptr<SqliteDocumentStore>(new SqliteDocumentStore(std::move(db).value()));
}

void SqliteDocumentStore::close() {
  std::lock_guard<std::mutex> lock(mu_);
  db_.close();
}

Result<std::optional<DocumentRecord>> SqliteDocumentStore::latest(std::string_view id) {
  return queryOne(waiting(prepareWithTexts(db_.handle(), document_sql::kLatest, {id})),
                  "find document: %w");
}

Result<std::vector<DocumentRecord>> SqliteDocumentStore::list() {
  Result<std::vector<DocumentRecord>> records = std::vector<DocumentRecord>{};
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto statement = waiting(SqliteStatement::prepare(db_.handle(), document_sql::kListLatest));
    if (!statement.ok()) return errorf("list documents: %w", statement.error());
    records = readDocumentRows(*statement, "list documents: %w", "scan document: %w");
  }
  // Sorted once the connection is free for the other threads again.
  if (!records.ok()) return records;
  return newestFirst(std::move(records).value());
}

Result<std::vector<DocumentRecord>> SqliteDocumentStore::versions(std::string_view id) {
  if (auto valid = refuseInvalidRecordId(id, kDocumentIdName); !valid.ok()) return valid.error();
  std::lock_guard<std::mutex> lock(mu_);
  auto statement = waiting(prepareWithTexts(db_.handle(), document_sql::kVersions, {id}));
  if (!statement.ok()) return errorf("list document versions: %w", statement.error());
  return readDocumentRows(*statement, "list document versions: %w", "scan document version: %w");
}

Result<std::optional<DocumentRecord>> SqliteDocumentStore::get(std::string_view id,
                                                         std::int64_t version) {
  if (auto valid = refuseInvalidRecordId(id, kDocumentIdName); !valid.ok()) return valid.error();
  if (trimSpace(id).empty()) return std::optional<DocumentRecord>();
  std::lock_guard<std::mutex> lock(mu_);
  if (version <= 0) return latest(id);
  auto statement = waiting(prepareWithTexts(db_.handle(), document_sql::kExact, {id}));
  if (statement.ok()) {
    if (auto bound = statement->bind(2, version); !bound.ok())
      return errorf("get document: %w", bound.error());
  }
  return queryOne(std::move(statement), "get document: %w");
}

// The look-up and the delete are two statements; the delete itself re-checks, inside the
// database, that the row is still a draft, should another process finalise it in between.
Status SqliteDocumentStore::deleteDraft(std::string_view id) {
  if (auto valid = refuseInvalidRecordId(id, kDocumentIdName); !valid.ok()) return valid;
  std::lock_guard<std::mutex> lock(mu_);
  auto found = latest(id);
  if (!found.ok()) return found.error();
  if (!found->has_value()) return okStatus();
  const DocumentRecord& draft = **found;
  if (draft.status != kDraftStatus) return Error{"only draft documents can be deleted"};
  auto statement = waiting(prepareWithTexts(db_.handle(), document_sql::kDeleteDraft, {id}));
  if (!statement.ok()) return errorf("delete document draft: %w", statement.error());
  Status run = statement->bind(2, draft.version);
  if (run.ok()) run = statement->bind(3, kDraftStatus);
  if (run.ok()) run = statement->run();
  if (!run.ok()) return errorf("delete document draft: %w", run.error());
  if (statement->changes() != 1) return Error{"only draft documents can be deleted"};
  return okStatus();
}

}  // namespace tb
