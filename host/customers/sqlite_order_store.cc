/*
 * Keeps each order as one SQLite row of plain columns, with the payload and the customer snapshot
 * as text. Reads share one column list and one row reader, which must agree on positions. A save
 * checks the order, then under mu_ looks up the stored row, merges the two and upserts the result.
 * Binding and unbinding both prepare a binding record and pass it to setBinding, which updates the
 * row and reads it back. get expects the caller to hold mu_, whereas listWhere locks for itself.
 */
#include "customers/sqlite_order_store.h"

#include "customers/order_rules.h"
#include "storage/sqlite_statement.h"
#include "storage/tenant_database.h"
#include "support/errors.h"

namespace tb {
namespace {

// The first index follows the order of the full list; the second serves the list of one customer,
// filtered by customer_id and then newest first. There is no column for updatedBy.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS orders ("
    "id TEXT PRIMARY KEY, order_number TEXT NOT NULL, status TEXT NOT NULL, amount REAL NOT NULL, "
    "currency TEXT NOT NULL, customer_id TEXT NOT NULL, customer_name TEXT NOT NULL, "
    "customer_snapshot TEXT NOT NULL, payload TEXT NOT NULL, created_at TEXT NOT NULL, "
    "updated_at TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS orders_updated_at_idx ON orders (updated_at DESC);"
    "CREATE INDEX IF NOT EXISTS orders_customer_updated_at_idx ON orders (customer_id, updated_at "
    "DESC);";

// The order of these names is a contract: readOrder takes them by position from 0 and upsert binds
// them by number from 1. The amount is the fourth name, so it is column 3 when read and ?4 when
// written. A new column belongs at the end, with both places extended.
constexpr const char* kColumns =
    "id, order_number, status, amount, currency, customer_id, customer_name, customer_snapshot, "
    "payload, created_at, updated_at";

// The leading space matters, as this is appended directly to the table name or the condition. The
// id settles ties between orders changed at the same time.
constexpr const char* kListOrder = " ORDER BY updated_at DESC, id ASC";

OrderRecord readOrder(const SqliteStatement& row) {
  OrderRecord o;
  o.id = row.columnText(0);
  o.orderNumber = row.columnText(1);
  o.status = row.columnText(2);
  o.amount = row.columnDouble(3);
  o.currency = row.columnText(4);
  o.customerId = row.columnText(5);
  o.customerName = row.columnText(6);
  o.customerSnapshot = row.columnText(7);
  o.payload = row.columnText(8);
  o.createdAt = row.columnText(9);
  o.updatedAt = row.columnText(10);
  return o;
}

// Writes every column except the binding, which only the bind operations change.
Status upsert(sqlite3* db, const OrderRecord& o) {
  // The binding columns are in the INSERT but not in the update list, so they are written just
  // once, for a new row. created_at is left alone on conflict in the same way.
  auto statement = SqliteStatement::prepare(
      db,
      std::string("INSERT INTO orders (") + kColumns +
          ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) ON CONFLICT(id) DO UPDATE SET "
          "order_number = excluded.order_number, status = excluded.status, "
          "amount = excluded.amount, currency = excluded.currency, payload = excluded.payload, "
          "updated_at = excluded.updated_at");
  if (!statement.ok()) return statement.error();
  // Bound in three runs because the amount is a number among texts: ?1 to ?3, then ?4, then the
  // seven texts ?5 to ?11. The first failure skips the later runs and is returned.
  Status bound = statement->bindTexts(1, {o.id, o.orderNumber, o.status});
  if (bound.ok()) bound = statement->bind(4, o.amount);
  if (bound.ok()) {
    bound = statement->bindTexts(5, {o.currency, o.customerId, o.customerName, o.customerSnapshot,
                                     o.payload, o.createdAt, o.updatedAt});
  }
  if (!bound.ok()) return bound;
  return statement->run();
}

}  // namespace

Result<std::unique_ptr<SqliteOrderStore>> SqliteOrderStore::open(const std::filesystem::path& path) {
  auto db = openDatabaseAt(path, {"create order data directory: %w", "open order database: %w"});
  if (!db.ok()) return db.error();
  return initialized(std::move(db).value());
}

Result<std::unique_ptr<SqliteOrderStore>> SqliteOrderStore::openDefault(std::string_view tenantCode) {
  auto db = openTenantDatabase(tenantCode, "orders.db",
                               {"create order data directory: %w", "open order database: %w"});
  if (!db.ok()) return db.error();
  return initialized(std::move(db).value());
}

Result<std::unique_ptr<SqliteOrderStore>> SqliteOrderStore::initialized(SqliteDatabase db) {
  if (auto created = db.exec(kCreateTable); !created.ok()) {
    return errorf("create order table: %w", created.error());
  }
  return std::unique_ptr<SqliteOrderStore>(new SqliteOrderStore(std::move(db)));
}

// Call with mu_ held. An unknown id gives an empty optional, not an error, which save takes to
// mean a new order.
Result<std::optional<OrderRecord>> SqliteOrderStore::get(std::string_view id) {
  auto query = prepareWithTexts(
      db_.handle(), std::string("SELECT ") + kColumns + " FROM orders WHERE id = ?", {id});
  if (!query.ok()) return errorf("get order: %w", query.error());
  auto row = query->step();
  if (!row.ok()) return errorf("get order: %w", row.error());
  if (!row.value()) return std::optional<OrderRecord>();
  return std::optional<OrderRecord>(readOrder(query.value()));
}

// The condition is pasted into the SQL, so it must be fixed text with a leading space, and values
// go through `texts` as parameters. Locks mu_, so a caller must not hold it already.
Result<std::vector<OrderRecord>> SqliteOrderStore::listWhere(
    std::string_view condition, std::initializer_list<std::string_view> texts) {
  std::lock_guard<std::mutex> lock(mu_);
  auto query = prepareWithTexts(
      db_.handle(),
      std::string("SELECT ") + kColumns + " FROM orders" + std::string(condition) + kListOrder,
      texts);
  if (!query.ok()) return errorf("list orders: %w", query.error());
  std::vector<OrderRecord> orders;
  for (;;) {
    auto row = query->step();
    if (!row.ok()) return errorf("iterate orders: %w", row.error());
    if (!row.value()) return orders;
    orders.push_back(readOrder(query.value()));
  }
}

Result<std::vector<OrderRecord>> SqliteOrderStore::list() { return listWhere("", {}); }

Result<std::vector<OrderRecord>> SqliteOrderStore::listByCustomerId(std::string_view customerId) {
  auto listed = customerIdToList(customerId);
  if (!listed.ok()) return listed.error();
  // Answered without a query: unbound orders store an empty customer_id, so searching for an empty
  // id would return all of them.
  if (!listed.value()) return std::vector<OrderRecord>();
  return listWhere(" WHERE customer_id = ?", {customerId});
}

Result<OrderRecord> SqliteOrderStore::save(OrderRecord order, SystemTime now) {
  // A blank id is already a new UUID after this step, so the lookup below finds no row and the
  // order is written as new and unbound.
  auto checked = orderToSave(std::move(order));
  if (!checked.ok()) return checked.error();
  std::lock_guard<std::mutex> lock(mu_);
  auto stored = get(checked->id);
  if (!stored.ok()) return stored.error();
  OrderRecord written = mergeOrderSave(std::move(checked).value(), stored.value(),
                                       formatRfc3339Nano(now), "");
  if (auto upserted = upsert(db_.handle(), written); !upserted.ok()) {
    return errorf("save order: %w", upserted.error());
  }
  return written;
}

// Reads just the three customer fields and updatedAt from `binding`; the caller must set
// updatedAt, as it is written as given. `failureMessage` is an errorf format whose %w takes the
// cause.
Result<OrderRecord> SqliteOrderStore::setBinding(std::string_view orderId, const OrderRecord& binding,
                                           const char* failureMessage) {
  if (auto valid = checkOrderId(orderId); !valid.ok()) return valid.error();
  std::lock_guard<std::mutex> lock(mu_);
  auto update = prepareWithTexts(db_.handle(),
                                 "UPDATE orders SET customer_id = ?, customer_name = ?, "
                                 "customer_snapshot = ?, updated_at = ? WHERE id = ?",
                                 {binding.customerId, binding.customerName,
                                  binding.customerSnapshot, binding.updatedAt, orderId});
  // A failed prepare is folded into the same status, so both failures carry the one message of the
  // calling operation.
  Status updated = update.ok() ? update->run() : Status(update.error());
  if (!updated.ok()) return errorf(failureMessage, updated.error());
  // SQLite counts the rows an UPDATE matched even when the values stay the same, so binding the
  // same customer again is not mistaken for a missing order.
  if (update->changes() == 0) return Error{"order not found"};
  // The caller gave just an id and a binding, so the row is read back, under the same lock, to
  // return the whole order.
  auto stored = get(orderId);
  if (!stored.ok()) return stored.error();
  return stored.value().value_or(OrderRecord{});
}

Result<OrderRecord> SqliteOrderStore::bindCustomer(std::string_view orderId,
                                             const CustomerRecord& customer, SystemTime now) {
  auto binding = orderBinding(customer);
  if (!binding.ok()) return binding.error();
  // orderBinding leaves the time empty. Without this line the order would be stored with an empty
  // updated_at and sort to the end of the list.
  binding->updatedAt = formatRfc3339Nano(now);
  return setBinding(orderId, binding.value(), "bind order customer: %w");
}

Result<OrderRecord> SqliteOrderStore::unbindCustomer(std::string_view orderId, SystemTime now) {
  // The default record's empty strings are the cleared binding, the same values a new order starts
  // with.
  OrderRecord binding;
  binding.updatedAt = formatRfc3339Nano(now);
  return setBinding(orderId, binding, "unbind order customer: %w");
}

void SqliteOrderStore::close() {
  std::lock_guard<std::mutex> lock(mu_);
  db_.close();
}

}  // namespace tb
