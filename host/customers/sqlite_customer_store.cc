/*
 * Keeps customers as JSON text in SQLite rows and hands them back by decoding that text. Both ways
 * of opening end in initialized, which creates the tables and seeds them before the store is
 * handed out. The public operations take mu_ themselves, while listLocked, find and write count on
 * the caller holding it. A save plans, finds, merges, writes and commits within one transaction.
 * listJson keeps its last text together with a change mark and compares marks before listing
 * again.
 */
#include "customers/sqlite_customer_store.h"

#include "customers/customer_demo_seed.h"
#include "customers/customer_save_plan.h"
#include "storage/demo_seed.h"
#include "storage/sqlite_statement.h"
#include "storage/sqlite_transaction.h"
#include "storage/tenant_database.h"
#include "support/errors.h"
#include "support/timestamps.h"

namespace tb {

namespace {

// The list is sorted by the created_at column, but the records themselves are read from payload
// alone. IF NOT EXISTS lets this run at every opening.
constexpr const char* kCreateTables =
    "CREATE TABLE IF NOT EXISTS customers (id TEXT PRIMARY KEY, payload TEXT NOT NULL, "
    "created_at TEXT NOT NULL, updated_at TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS customer_metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

std::string nowText() { return formatRfc3339Nano(nowUtc()); }

}  // namespace

Result<std::unique_ptr<SqliteCustomerStore>> SqliteCustomerStore::open(const std::filesystem::path& path,
                                                           const SeedMoment& seeded) {
  auto db = openDatabaseAt(path, {"create database directory: %w", "open customer database: %w"});
  if (!db.ok()) return db.error();
  return initialized(std::move(db).value(), seeded);
}

Result<std::unique_ptr<SqliteCustomerStore>> SqliteCustomerStore::openDefault(std::string_view tenantCode) {
  auto db =
      openTenantDatabase(tenantCode, "customers.db",
                         {"create customer data directory: %w", "open customer database: %w"});
  if (!db.ok()) return db.error();
  return initialized(std::move(db).value(), seedMomentNow());
}

Result<std::unique_ptr<SqliteCustomerStore>> SqliteCustomerStore::initialized(SqliteDatabase db,
                                                                  const SeedMoment& seeded) {
  std::unique_ptr<SqliteCustomerStore> store(new SqliteCustomerStore(std::move(db)));
  // On failure the store, and with it the connection, is closed on return.
  if (auto ready = store->initialize(seeded); !ready.ok()) return ready.error();
  return store;
}

// The tables must exist first, because seeding reads and writes its version in customer_metadata.
Status SqliteCustomerStore::initialize(const SeedMoment& seeded) {
  if (auto created = db_.exec(kCreateTables); !created.ok()) {
    return errorf("create customer table: %w", created.error());
  }
  return seedDemoCustomers(seeded);
}

Status SqliteCustomerStore::seedDemoCustomers(const SeedMoment& seeded) {
  // Passed on as a callable, so the demonstration records are built and encoded when seedDemoRows
  // calls it, not before.
  auto rows = [&seeded] {
    std::vector<DemoSeedRow> out;
    for (const CustomerRecord& c : demoCustomers(seeded))
      out.push_back({c.id, encodeCustomer(c), c.createdAt, c.updatedAt});
    return out;
  };
  return seedDemoRows(db_, {"customers", "customer_metadata"}, kCustomerDemoSeedVersion, rows,
                      {"read customer demo seed version: %w", "begin customer seed: %w",
                       "seed demo customer: %w", "save customer demo seed version: %w",
                       "commit customer seed: %w"});
}

Result<std::vector<CustomerRecord>> SqliteCustomerStore::list() {
  std::lock_guard<std::mutex> lock(mu_);
  return listLocked();
}

Result<std::shared_ptr<const std::string>> SqliteCustomerStore::listJson() {
  std::lock_guard<std::mutex> lock(mu_);
  // The mark is read before the rows. If another connection commits in between, the text is newer
  // than its mark, so the next call sees a different mark and lists again. Read the other way
  // round, old text could be kept under a new mark and handed out as current.
  auto mark = changeMark(db_.handle());
  if (!mark.ok()) return errorf("list customers: %w", mark.error());
  if (listJson_ && listJson_->mark == mark.value()) return listJson_->json;
  auto customers = listLocked();
  // A failed listing returns before listJson_ is assigned, so the earlier text stays with its
  // earlier mark and the next call tries again.
  if (!customers.ok()) return customers.error();
  auto json = std::make_shared<const std::string>(encodeCustomers(customers.value()));
  listJson_ = KeptJson{mark.value(), json};
  return json;
}

// Takes no lock: std::mutex cannot be taken twice by one thread, so list and listJson lock mu_ and
// then call this.
Result<std::vector<CustomerRecord>> SqliteCustomerStore::listLocked() {
  auto query = SqliteStatement::prepare(
      db_.handle(), "SELECT payload FROM customers ORDER BY created_at ASC, id ASC");
  if (!query.ok()) return errorf("list customers: %w", query.error());
  std::vector<CustomerRecord> customers;
  for (;;) {
    auto row = query->step();
    if (!row.ok()) return errorf("iterate customers: %w", row.error());
    if (!row.value()) return customers;
    auto customer = decodeCustomer(query->columnText(0));
    if (!customer.ok()) return errorf("decode customer: %w", customer.error());
    customers.push_back(std::move(customer).value());
  }
}

// Tells three outcomes apart: an error, an empty optional when no row has the id, and the decoded
// record. A missing customer is no error here, since the plan's merge decides what it means for
// each kind of save. The caller holds mu_.
Result<std::optional<CustomerRecord>> SqliteCustomerStore::find(const std::string& id) {
  auto query = prepareWithTexts(db_.handle(), "SELECT payload FROM customers WHERE id = ?", {id});
  if (!query.ok()) return errorf("find customer: %w", query.error());
  auto row = query->step();
  if (!row.ok()) return errorf("find customer: %w", row.error());
  if (!row.value()) return std::optional<CustomerRecord>();
  auto customer = decodeCustomer(query->columnText(0));
  if (!customer.ok()) return errorf("decode customer: %w", customer.error());
  return std::optional<CustomerRecord>(std::move(customer).value());
}

// The numbered parameters let both statements take the id first: in the UPDATE, ?1 stands last in
// the text but receives record.id. When the INSERT meets an existing id, the created_at column
// keeps its value, so the customer holds its place in the list.
Status SqliteCustomerStore::write(const CustomerRecord& record, const CustomerSavePlan& plan) {
  const std::string payload = encodeCustomer(record);
  auto statement =
      plan.existingOnly()
          ? prepareWithTexts(db_.handle(),
                             "UPDATE customers SET payload = ?2, updated_at = ?3 WHERE id = ?1",
                             {record.id, payload, record.updatedAt})
          : prepareWithTexts(db_.handle(),
                             "INSERT INTO customers (id, payload, created_at, updated_at) "
                             "VALUES (?, ?, ?, ?) ON CONFLICT(id) DO UPDATE SET "
                             "payload = excluded.payload, updated_at = excluded.updated_at",
                             {record.id, payload, record.createdAt, record.updatedAt});
  Status written = run(std::move(statement));
  if (!written.ok()) return errorf("%s: %w", plan.writeStep(), written.error());
  return okStatus();
}

Result<CustomerRecord> SqliteCustomerStore::save(CustomerSaveKind kind, CustomerRecord record) {
  // Planned before the lock is taken, so a refused record neither waits for other operations nor
  // reaches the database.
  auto plan = CustomerSavePlan::of(kind, std::move(record));
  if (!plan.ok()) return plan.error();
  std::lock_guard<std::mutex> lock(mu_);
  // Declared after the lock and therefore destroyed before it, so mu_ is still held when the
  // transaction object goes away, on the early returns too.
  auto transaction = SqliteTransaction::begin(db_);
  if (!transaction.ok()) return errorf("%s: %w", plan->writeStep(), transaction.error());
  auto stored = find(plan->id());
  if (!stored.ok()) return stored.error();
  // The time is taken once the lock and the transaction are held, so a save that had to wait is
  // stamped when its turn comes.
  auto merged = plan->merged(stored.value(), nowText(), "");
  if (!merged.ok()) return merged.error();
  if (auto written = write(merged.value(), plan.value()); !written.ok()) return written.error();
  if (auto committed = transaction->commit(); !committed.ok()) {
    return errorf("%s: %w", plan->writeStep(), committed.error());
  }
  return merged;
}

Status SqliteCustomerStore::remove(std::string_view id) {
  if (auto valid = checkCustomerRemoval(id); !valid.ok()) return valid;
  std::lock_guard<std::mutex> lock(mu_);
  auto statement = prepareWithTexts(db_.handle(), "DELETE FROM customers WHERE id = ?", {id});
  Status deleted = run(std::move(statement));
  if (!deleted.ok()) return errorf("delete customer: %w", deleted.error());
  return okStatus();
}

// Waits for a running operation to finish. The kept list text stays in place, but listJson asks
// the connection for its mark before it looks at that text.
void SqliteCustomerStore::close() {
  std::lock_guard<std::mutex> lock(mu_);
  db_.close();
}

}  // namespace tb
