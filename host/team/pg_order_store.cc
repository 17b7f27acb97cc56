/*
 * Keeps the team's orders, one row each, and the customer each order is bound to. A save locks the
 * order, merges the incoming fields with the stored ones and writes the result in one transaction.
 * Binding and unbinding go through a single UPDATE that leaves the saved fields alone, just as a
 * save of a stored order leaves the binding alone. All reads share one column list, which
 * readOrder takes apart by position.
 */
#include "team/pg_order_store.h"

#include <charconv>
#include <optional>
#include <string>

#include "customers/order_rules.h"
#include "support/errors.h"
#include "team/pg_bytea.h"
#include "team/pg_record_lock.h"
#include "team/team_errors.h"

namespace tb {

namespace {

constexpr std::string_view kTable = "orders";

// The order is a contract: readOrder reads these as columns 0 to 11 and upsert passes them as $1
// to $12. A column added or moved here has to change in both.
constexpr std::string_view kColumns =
    "id, order_number, status, amount, currency, customer_id, customer_name, customer_snapshot, "
    "payload, created_at, updated_at, updated_by";

// The id settles ties, so orders with the same updated_at keep a steady order between calls.
constexpr std::string_view kListOrder = " ORDER BY updated_at DESC, id ASC";

// The shortest text that reads back as the same double.
std::string realText(double value) {
  char text[32];
  auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

Result<double> realValue(const std::string& text) {
  double value = 0;
  auto read = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over after the number is refused too: "12.5x" parses as 12.5 but stops before the x.
  if (read.ec != std::errc() || read.ptr != text.data() + text.size()) {
    return errorf("read order amount %q", text);
  }
  return value;
}

Result<OrderRecord> readOrder(const PgRows& rows, int row) {
  OrderRecord o;
  o.id = rows.text(row, 0);
  // These four columns are written through pgByteaParameter, so they must be read back through
  // pgByteaValue; the remaining ones are plain text. The pairs point into `o`, so each decoded
  // value lands directly in its field.
  for (auto [column, field] : {std::pair{1, &o.orderNumber}, std::pair{2, &o.status},
                               std::pair{4, &o.currency}, std::pair{6, &o.customerName}}) {
    auto bytes = pgByteaValue(rows, row, column);
    if (!bytes.ok()) return bytes.error();
    *field = std::move(bytes).value();
  }
  auto amount = realValue(rows.text(row, 3));
  if (!amount.ok()) return amount.error();
  o.amount = amount.value();
  o.customerId = rows.text(row, 5);
  o.customerSnapshot = rows.text(row, 7);
  o.payload = rows.text(row, 8);
  o.createdAt = rows.text(row, 9);
  o.updatedAt = rows.text(row, 10);
  o.updatedBy = rows.text(row, 11);
  return o;
}

Result<std::vector<OrderRecord>> readOrders(const PgRows& rows) {
  std::vector<OrderRecord> orders;
  orders.reserve(static_cast<std::size_t>(rows.rows()));
  for (int row = 0; row < rows.rows(); ++row) {
    auto order = readOrder(rows, row);
    // One unreadable order fails the whole list, so a caller never takes a partial list for a
    // complete one.
    if (!order.ok()) return order.error();
    orders.push_back(std::move(order).value());
  }
  return orders;
}

// The stored order, locked for the rest of the transaction; none when there is no row.
Result<std::optional<OrderRecord>> getForUpdate(PgConnection& connection, const std::string& id) {
  // FOR UPDATE locks only rows it finds, so on its own it would hold nothing for an order not
  // stored yet. The lock by table and id is therefore taken first, before the row is read.
  if (auto locked = lockRecordForSave(connection, kTable, id); !locked.ok()) {
    return teamErrorIn("get order", locked.error());
  }
  auto rows = connection.query("SELECT " + std::string(kColumns) + " FROM orders WHERE id = $1 FOR UPDATE",
                               {id});
  if (!rows.ok()) return teamErrorIn("get order", rows.error());
  if (rows->rows() == 0) return std::optional<OrderRecord>();
  auto order = readOrder(rows.value(), 0);
  if (!order.ok()) return errorf("get order: %w", order.error());
  return std::optional<OrderRecord>(std::move(order).value());
}

// Writes every column except the binding, which only the bind operations change.
Status upsert(PgConnection& connection, const OrderRecord& o) {
  // A first save inserts all twelve values, the binding included. For an id already stored, the
  // update leaves customer_id, customer_name, customer_snapshot and created_at as they are. save()
  // returns the merged record and not the row, so the merge has to carry over the stored values of
  // these four for the two to agree.
  auto written = connection.query(
      "INSERT INTO orders (" + std::string(kColumns) +
          ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12) ON CONFLICT (id) DO UPDATE SET "
          "order_number = excluded.order_number, status = excluded.status, amount = excluded.amount, "
          "currency = excluded.currency, payload = excluded.payload, updated_at = excluded.updated_at, "
          "updated_by = excluded.updated_by",
      {o.id, pgByteaParameter(o.orderNumber), pgByteaParameter(o.status), realText(o.amount),
       pgByteaParameter(o.currency), o.customerId, pgByteaParameter(o.customerName), o.customerSnapshot,
       o.payload, o.createdAt, o.updatedAt, o.updatedBy});
  if (!written.ok()) return teamErrorIn("save order", written.error());
  return okStatus();
}

}  // namespace

Result<std::unique_ptr<PgOrderStore>> PgOrderStore::open(std::shared_ptr<TeamSession> session) {
  if (!session) return Error{"open team order store: no team session"};
  return std::unique_ptr<PgOrderStore>(new PgOrderStore(std::move(session)));
}

// `condition` is joined into the statement as it stands, so it must be fixed text that starts with
// a space, or empty; values belong in `parameters`. For one customer it is " WHERE customer_id =
// $1", placed between the table name and the ORDER BY.
Result<std::vector<OrderRecord>> PgOrderStore::listWhere(std::string_view condition,
                                                         const std::vector<PgParameter>& parameters) {
  auto session = session_.get("list orders");
  if (!session.ok()) return session.error();
  std::vector<OrderRecord> orders;
  Status listed = session.value()->read([&](PgConnection& connection) -> Status {
    // Starts from an empty list on every run, so a repeated read cannot return rows of an earlier
    // one.
    orders.clear();
    auto rows = connection.query(
        "SELECT " + std::string(kColumns) + " FROM orders" + std::string(condition) + std::string(kListOrder),
        parameters);
    if (!rows.ok()) return teamErrorIn("list orders", rows.error());
    auto read = readOrders(rows.value());
    if (!read.ok()) return errorf("scan order: %w", read.error());
    orders = std::move(read).value();
    return okStatus();
  });
  if (!listed.ok()) return listed.error();
  return orders;
}

Result<std::vector<OrderRecord>> PgOrderStore::list() { return listWhere("", {}); }

Result<std::vector<OrderRecord>> PgOrderStore::listByCustomerId(std::string_view customerId) {
  auto listed = customerIdToList(customerId);
  if (!listed.ok()) return listed.error();
  // Three outcomes are possible: an error for an id that is refused, an empty list without asking
  // the server when there is nothing to look up, and otherwise the query.
  if (!listed.value()) return std::vector<OrderRecord>();
  return listWhere(" WHERE customer_id = $1", {std::string(customerId)});
}

Result<OrderRecord> PgOrderStore::save(OrderRecord order, SystemTime) {
  // Runs before the session is fetched, so an order that is refused costs no transaction.
  auto checked = orderToSave(std::move(order));
  if (!checked.ok()) return checked.error();
  auto session = session_.get("get order");
  if (!session.ok()) return session.error();
  std::optional<OrderRecord> saved;
  Status done = session.value()->write([&](const TeamWriteContext& context) -> Status {
    saved.reset();
    // The lock taken here lasts until the transaction ends. Another save of the same order waits
    // for it and then merges with what this one committed, instead of overwriting it from an older
    // read.
    auto stored = getForUpdate(context.connection, checked->id);
    if (!stored.ok()) return stored.error();
    // `checked` is passed without being moved, so a second run of this work would merge from the
    // same input.
    OrderRecord written =
        mergeOrderSave(checked.value(), stored.value(), formatRfc3339Nano(context.now), context.seat);
    if (Status upserted = upsert(context.connection, written); !upserted.ok()) return upserted;
    saved = std::move(written);
    return okStatus();
  });
  if (!done.ok()) return done.error();
  return std::move(*saved);
}

// Shared by bind and unbind. Only the three customer fields of `binding` are used, and `step`
// names the operation in error messages.
Result<OrderRecord> PgOrderStore::setBinding(std::string_view orderId, OrderRecord binding,
                                             std::string_view step) {
  if (auto valid = checkOrderId(orderId); !valid.ok()) return valid.error();
  auto session = session_.get(step);
  if (!session.ok()) return session.error();
  std::optional<OrderRecord> bound;
  Status done = session.value()->write([&](const TeamWriteContext& context) -> Status {
    bound.reset();
    // Needs no read or lock beforehand: nothing is merged, and the UPDATE locks the row itself.
    // RETURNING gives the order as it stands after the change, including fields other seats saved
    // before.
    auto rows = context.connection.query(
        "UPDATE orders SET customer_id = $2, customer_name = $3, customer_snapshot = $4, updated_at = $5, "
        "updated_by = $6 WHERE id = $1 RETURNING " + std::string(kColumns),
        {std::string(orderId), binding.customerId, pgByteaParameter(binding.customerName),
         binding.customerSnapshot, formatRfc3339Nano(context.now), context.seat});
    if (!rows.ok()) return teamErrorIn(step, rows.error());
    // No row matched the id. Binding never creates an order, so this is an error, unlike in
    // save(), where a missing row means a first save.
    if (rows->rows() == 0) return Error{"order not found"};
    auto order = readOrder(rows.value(), 0);
    if (!order.ok()) return teamErrorIn(step, order.error());
    bound = std::move(order).value();
    return okStatus();
  });
  if (!done.ok()) return done.error();
  return std::move(*bound);
}

Result<OrderRecord> PgOrderStore::bindCustomer(std::string_view orderId, const CustomerRecord& customer,
                                               SystemTime) {
  // The customer is checked before setBinding checks the order id, so when both are bad the
  // customer's error is the one reported.
  auto binding = orderBinding(customer);
  if (!binding.ok()) return binding.error();
  return setBinding(orderId, std::move(binding).value(), "bind order customer");
}

Result<OrderRecord> PgOrderStore::unbindCustomer(std::string_view orderId, SystemTime) {
  // The customer fields of a default OrderRecord overwrite the binding. An order that had none
  // still gets a new updated_at and updated_by.
  return setBinding(orderId, OrderRecord{}, "unbind order customer");
}

void PgOrderStore::close() { session_.close(); }

}  // namespace tb
