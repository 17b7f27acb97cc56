#include "team/pg_customer_store.h"

#include <optional>

#include "support/errors.h"
#include "support/timestamps.h"
#include "team/pg_record_lock.h"
#include "team/team_errors.h"

namespace tb {

namespace {

constexpr std::string_view kTable = "customers";

// The stored customer, locked for the rest of the transaction; none when there is no row.
Result<std::optional<CustomerRecord>> findForUpdate(PgConnection& connection, const std::string& id) {
  if (auto locked = lockRecordForSave(connection, kTable, id); !locked.ok()) {
    return teamErrorIn("find customer", locked.error());
  }
  auto rows = connection.query("SELECT payload FROM customers WHERE id = $1 FOR UPDATE", {id});
  if (!rows.ok()) return teamErrorIn("find customer", rows.error());
  if (rows->rows() == 0) return std::optional<CustomerRecord>();
  auto customer = decodeCustomer(rows->text(0, 0));
  if (!customer.ok()) return errorf("decode customer: %w", customer.error());
  return std::optional<CustomerRecord>(std::move(customer).value());
}

Status write(PgConnection& connection, const CustomerRecord& record, const CustomerSavePlan& plan) {
  const std::string payload = encodeCustomer(record);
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
    customers.clear();
    auto rows = connection.query("SELECT payload FROM customers ORDER BY created_at, id");
    if (!rows.ok()) return teamErrorIn("list customers", rows.error());
    customers.reserve(static_cast<std::size_t>(rows->rows()));
    for (int row = 0; row < rows->rows(); ++row) {
      auto customer = decodeCustomer(rows->text(row, 0));
      if (!customer.ok()) return errorf("decode customer: %w", customer.error());
      customers.push_back(std::move(customer).value());
    }
    return okStatus();
  });
  if (!listed.ok()) return listed.error();
  return customers;
}

Result<std::shared_ptr<const std::string>> PgCustomerStore::listJson() {
  auto customers = list();
  if (!customers.ok()) return customers.error();
  return std::make_shared<const std::string>(encodeCustomers(customers.value()));
}

Result<CustomerRecord> PgCustomerStore::save(CustomerSaveKind kind, CustomerRecord record) {
  auto plan = CustomerSavePlan::of(kind, std::move(record));
  if (!plan.ok()) return plan.error();
  auto session = session_.get(plan->writeStep());
  if (!session.ok()) return session.error();
  std::optional<CustomerRecord> saved;
  Status done = session.value()->write([&](const TeamWriteContext& context) -> Status {
    saved.reset();
    auto stored = findForUpdate(context.connection, plan->id());
    if (!stored.ok()) return stored.error();
    auto merged = plan->merged(stored.value(), formatRfc3339Nano(context.now), context.seat);
    if (!merged.ok()) return merged.error();
    if (Status written = write(context.connection, merged.value(), plan.value()); !written.ok()) {
      return written;
    }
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
    auto deleted = context.connection.query("DELETE FROM customers WHERE id = $1", {std::string(id)});
    if (!deleted.ok()) return teamErrorIn("delete customer", deleted.error());
    return okStatus();
  });
}

void PgCustomerStore::close() { session_.close(); }

}  // namespace tb
