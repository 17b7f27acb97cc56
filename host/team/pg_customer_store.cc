/*
 * Keeps the customer book as encoded payloads in the customers table and serves it as records or
 * as one JSON text. All SQL runs inside functions handed to the team session. A save locks the
 * stored customer, merges the planned change with it and writes the result within one session
 * write. The JSON list is kept together with the book revision it was read at: while the revision
 * is equal the kept text is the answer, otherwise the list is rebuilt with the old one lending its
 * unchanged texts. keptMu_ guards only the pointer to that list, so reading and building happen
 * outside the lock.
 */
#include "team/pg_customer_store.h"

#include <charconv>
#include <optional>

#include "support/errors.h"
#include "support/timestamps.h"
#include "team/pg_record_lock.h"
#include "team/pg_transaction.h"
#include "team/team_errors.h"

namespace tb {

namespace {

constexpr std::string_view kTable = "customers";

// The stored customer, locked for the rest of the transaction; none when there is no row.
Result<std::optional<CustomerRecord>> findForUpdate(PgConnection& connection, const std::string& id) {
  // FOR UPDATE locks only rows that exist, so for an id without a row the query below holds
  // nothing. This call therefore comes first, and its failure ends the save before the row is
  // read.
  if (auto locked = lockRecordForSave(connection, kTable, id); !locked.ok()) {
    return teamErrorIn("find customer", locked.error());
  }
  auto rows = connection.query("SELECT payload FROM customers WHERE id = $1 FOR UPDATE", {id});
  if (!rows.ok()) return teamErrorIn("find customer", rows.error());
  // A missing row is no error here: save passes the empty optional on to the plan's merge.
  if (rows->rows() == 0) return std::optional<CustomerRecord>();
  auto customer = decodeCustomer(rows->text(0, 0));
  if (!customer.ok()) return errorf("decode customer: %w", customer.error());
  return std::optional<CustomerRecord>(std::move(customer).value());
}

// The book's revision (team_customer_tables.cc); none when its row is missing.
Result<std::optional<std::int64_t>> readRevision(PgConnection& connection) {
  auto rows = connection.query("SELECT revision FROM customers_revision");
  if (!rows.ok()) return rows.error();
  if (rows->rows() == 0) return std::optional<std::int64_t>();
  const std::string_view text = rows->view(0, 0);
  std::int64_t revision = 0;
  // An empty text fails here as well, because from_chars finds no digits in it.
  if (std::from_chars(text.data(), text.data() + text.size(), revision).ec != std::errc()) {
    return Error{"customer book revision is not a number"};
  }
  return std::optional<std::int64_t>(revision);
}

Status write(PgConnection& connection, const CustomerRecord& record, const CustomerSavePlan& plan) {
  const std::string payload = encodeCustomer(record);
  // The UPDATE can never create a row, while the other branch inserts or overwrites. On a conflict
  // created_at is left out of the SET list, so the row keeps its first creation time and with it
  // its place in the list order.
  auto written =
      plan.existingOnly()
          ? connection.query(
                "UPDATE customers SET payload = $2, updated_at = $3, updated_by = $4 WHERE id = $1",
                {record.id, payload, record.updatedAt, record.updatedBy})
          : connection.query(
                "INSERT INTO customers (id, payload, created_at, updated_at, updated_by) "
                "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (id) DO UPDATE SET "
                "payload = excluded.payload, updated_at = excluded.updated_at, "
                "updated_by = excluded.updated_by",
                {record.id, payload, record.createdAt, record.updatedAt, record.updatedBy});
  if (!written.ok()) return teamErrorIn(plan.writeStep(), written.error());
  return okStatus();
}

}  // namespace

Result<std::unique_ptr<PgCustomerStore>> PgCustomerStore::open(std::shared_ptr<TeamSession> session) {
  if (!session) return Error{"open team customer store: no team session"};
  return std::unique_ptr<PgCustomerStore>(new PgCustomerStore(std::move(session)));
}

Result<std::vector<CustomerRecord>> PgCustomerStore::list() {
  auto session = session_.get("list customers");
  if (!session.ok()) return session.error();
  std::vector<CustomerRecord> customers;
  Status listed = session.value()->read([&](PgConnection& connection) -> Status {
    // Starting from empty keeps a repeated run of this function from adding to the customers of an
    // earlier one.
    customers.clear();
    auto rows = connection.query("SELECT payload FROM customers ORDER BY created_at, id");
    if (!rows.ok()) return teamErrorIn("list customers", rows.error());
    customers.reserve(static_cast<std::size_t>(rows->rows()));
    for (int row = 0; row < rows->rows(); ++row) {
      auto customer = decodeCustomer(rows->view(row, 0));
      if (!customer.ok()) return errorf("decode customer: %w", customer.error());
      customers.push_back(std::move(customer).value());
    }
    return okStatus();
  });
  if (!listed.ok()) return listed.error();
  return customers;
}

Result<std::shared_ptr<const std::string>> PgCustomerStore::listJson() {
  auto session = session_.get("list customers");
  if (!session.ok()) return session.error();
  // This shared pointer keeps the list alive for the whole call, even when another thread replaces
  // or drops the kept one meanwhile.
  std::shared_ptr<const KeptList> previous = kept();
  if (previous) {
    std::optional<std::int64_t> revision;
    Status read = session.value()->read([&](PgConnection& connection) -> Status {
      auto current = readRevision(connection);
      if (!current.ok()) return teamErrorIn("list customers", current.error());
      revision = current.value();
      return okStatus();
    });
    if (!read.ok()) return read.error();
    // With revision 7 kept and 7 read, the kept text is returned without reading a customer row. A
    // missing revision equals no number, so it leads to a rebuild.
    if (revision == previous->revision) return previous->answer.json();
  }
  return rebuildListJson(*session.value(), std::move(previous));
}

Result<std::shared_ptr<const std::string>> PgCustomerStore::rebuildListJson(
    TeamSession& session, std::shared_ptr<const KeptList> previous) {
  std::optional<std::int64_t> revision;
  std::optional<PgRows> rows;
  Status read = session.read([&](PgConnection& connection) -> Status {
    rows.reset();
    // The revision and the rows of one snapshot: the answer is the book at that revision.
    auto reading = PgTransaction::beginSnapshot(connection);
    if (!reading.ok()) return teamErrorIn("list customers", reading.error());
    auto current = readRevision(connection);
    if (!current.ok()) return teamErrorIn("list customers", current.error());
    auto listed = connection.query("SELECT id, payload FROM customers ORDER BY created_at, id");
    if (!listed.ok()) return teamErrorIn("list customers", listed.error());
    // The revision and rows are handed out only after the commit succeeds, so a failed one leaves
    // both empty.
    if (auto ended = reading->commit(); !ended.ok()) return teamErrorIn("list customers", ended.error());
    revision = current.value();
    rows.emplace(std::move(listed).value());
    return okStatus();
  });
  if (!read.ok()) return read.error();
  // The rows own their result, so the texts are built after the session's read has returned. The
  // previous list outlives the builder, as it must, because this call holds it.
  CustomerListAnswer::Builder builder(previous ? &previous->answer : nullptr,
                                      static_cast<std::size_t>(rows->rows()));
  for (int row = 0; row < rows->rows(); ++row) {
    if (Status added = builder.add(rows->view(row, 0), rows->view(row, 1)); !added.ok()) return added.error();
  }
  CustomerListAnswer answer = std::move(builder).finish();
  // Fetched before the answer is moved into the kept list; both then share the one string.
  std::shared_ptr<const std::string> json = answer.json();
  // Without its revision the book cannot tell when the answer went stale.
  keep(revision ? std::make_shared<const KeptList>(KeptList{*revision, std::move(answer)}) : nullptr);
  return json;
}

std::shared_ptr<const PgCustomerStore::KeptList> PgCustomerStore::kept() {
  std::lock_guard<std::mutex> lock(keptMu_);
  return kept_;
}

// A list built meanwhile at a later revision stays.
void PgCustomerStore::keep(std::shared_ptr<const KeptList> list) {
  std::lock_guard<std::mutex> lock(keptMu_);
  // When a rebuild at revision 6 finishes after one at 7 was kept, 7 stays; an equal revision is
  // replaced. A null list clears what is kept, whatever its revision.
  if (!list || !kept_ || kept_->revision <= list->revision) kept_ = std::move(list);
}

Result<CustomerRecord> PgCustomerStore::save(CustomerSaveKind kind, CustomerRecord record) {
  auto plan = CustomerSavePlan::of(kind, std::move(record));
  // A refused plan returns here, before a session is asked for.
  if (!plan.ok()) return plan.error();
  auto session = session_.get(plan->writeStep());
  if (!session.ok()) return session.error();
  std::optional<CustomerRecord> saved;
  Status done = session.value()->write([&](const TeamWriteContext& context) -> Status {
    saved.reset();
    // The merge must see the row as locked by this write: merging with an earlier read could
    // overwrite a change saved in between.
    auto stored = findForUpdate(context.connection, plan->id());
    if (!stored.ok()) return stored.error();
    auto merged = plan->merged(stored.value(), formatRfc3339Nano(context.now), context.seat);
    if (!merged.ok()) return merged.error();
    if (Status written = write(context.connection, merged.value(), plan.value()); !written.ok()) {
      return written;
    }
    // The caller gets the merged record that was written, not the one it passed in.
    saved = std::move(merged).value();
    return okStatus();
  });
  if (!done.ok()) return done.error();
  return std::move(*saved);
}

Status PgCustomerStore::remove(std::string_view id) {
  if (auto valid = checkCustomerRemoval(id); !valid.ok()) return valid;
  auto session = session_.get("delete customer");
  if (!session.ok()) return session.error();
  return session.value()->write([&](const TeamWriteContext& context) -> Status {
    // Deleting an id that has no row also succeeds, since the count of deleted rows is not looked
    // at.
    auto deleted = context.connection.query("DELETE FROM customers WHERE id = $1", {std::string(id)});
    if (!deleted.ok()) return teamErrorIn("delete customer", deleted.error());
    return okStatus();
  });
}

void PgCustomerStore::close() {
  session_.close();
  // Drops the kept list, so its memory goes once no running call holds it.
  keep(nullptr);
}

}  // namespace tb
