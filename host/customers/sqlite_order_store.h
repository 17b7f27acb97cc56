#pragma once
// The order store on this desk (the seam: order_store.h): "orders.db" in the tenant data directory. An order may be bound to a
// customer; binding copies the customer's company and a snapshot of the whole customer
// record, so the order still shows its buyer after the customer changes or is deleted.
// Saving an order never changes its binding; only BindCustomer and UnbindCustomer do.
// Ids that break the record-id rule (support/record_id.h) are refused with "invalid order
// id: <why>" or "invalid customer id: <why>".
// Thread safety: safe for concurrent use once opened.

#include "customers/order_store.h"
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "customers/customer_record.h"
#include "customers/order_record.h"
#include "storage/sqlite_database.h"
#include "support/result.h"
#include "support/timestamps.h"

namespace tb {

class SqliteOrderStore final : public OrderStore {
 public:
  // Opens (creating folder and file when missing) the database at `path` and creates the
  // table and its indexes. A failure closes the file again.
  static Result<std::unique_ptr<SqliteOrderStore>> open(const std::filesystem::path& path);
  // The same for "orders.db" in the tenant's data directory.
  static Result<std::unique_ptr<SqliteOrderStore>> openDefault(std::string_view tenantCode);

  // All orders, most recently changed first, then by id.
  Result<std::vector<OrderRecord>> list() override;
  // The orders bound to exactly this customer id, in List's order; a blank id gives none.
  Result<std::vector<OrderRecord>> listByCustomerId(std::string_view customerId) override;

  // Inserts or updates the order and returns it as written. The payload must be JSON
  // ("order payload must be valid JSON"); a blank id gets a new UUID. The binding of an
  // existing order is kept whatever the caller sent; a new order is always unbound.
  Result<OrderRecord> save(OrderRecord order, SystemTime now) override;

  // Binds the order to `customer`: "customer id is required", "order not found".
  Result<OrderRecord> bindCustomer(std::string_view orderId, const CustomerRecord& customer,
                                   SystemTime now) override;
  // Clears the binding ("order not found"); an unbound order only gets a new updatedAt.
  Result<OrderRecord> unbindCustomer(std::string_view orderId, SystemTime now) override;

  // Closes the database; later calls fail. Closing twice is harmless.
  void close() override;

  // The store's connection, for inspecting its settings; statements on it bypass the
  // store's lock.
  SqliteDatabase& database() { return db_; }

 private:
  explicit SqliteOrderStore(SqliteDatabase db) : db_(std::move(db)) {}
  static Result<std::unique_ptr<SqliteOrderStore>> initialized(SqliteDatabase db);
  Result<std::optional<OrderRecord>> get(std::string_view id);
  Result<std::vector<OrderRecord>> listWhere(std::string_view condition,
                                             std::initializer_list<std::string_view> texts);
  Result<OrderRecord> setBinding(std::string_view orderId, const OrderRecord& binding,
                                 const char* failureMessage);

  std::mutex mu_;  // one statement sequence on the connection at a time
  SqliteDatabase db_;
};

}  // namespace tb
