#pragma once
// The customer store on this desk (the seam: customer_store.h): "customers.db" in the tenant data directory, one JSON document per
// customer. A new book is seeded once with the demonstration customers; edits and deletions
// of them survive every later opening.
//
// Each of the four saves takes only its own fields from the caller and keeps the rest of
// the stored record. The read of the stored record and the write happen under the store's
// lock inside one write transaction, so a save of another kind, from this process or
// another one, is never overwritten with stale values.
// Ids that break the record-id rule (support/record_id.h) are refused by the saves and
// Delete with "invalid customer id: <why>".
// Thread safety: safe for concurrent use once opened.

#include "customers/customer_store.h"
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "customers/customer_record.h"
#include "customers/customer_save_plan.h"
#include "storage/demo_calendar.h"
#include "storage/sqlite_change_mark.h"
#include "storage/sqlite_database.h"
#include "support/result.h"

namespace tb {

class SqliteCustomerStore final : public CustomerStore {
 public:
  // Opens (creating folder and file when missing) the database at `path`, creates its
  // tables and seeds the demonstration customers once, dated from `seeded` (a book seeded
  // before keeps the records it was given then). A failure closes the file again.
  static Result<std::unique_ptr<SqliteCustomerStore>> open(const std::filesystem::path& path,
                                                     const SeedMoment& seeded = seedMomentNow());
  // The same for "customers.db" in the tenant's data directory.
  static Result<std::unique_ptr<SqliteCustomerStore>> openDefault(std::string_view tenantCode);

  // Every customer, oldest first (creation time, then id). One undecodable payload fails all.
  Result<std::vector<CustomerRecord>> list() override;
  // list() as the bound operation answers it (encodeCustomers), kept and handed out again while
  // no row of the database has changed, whether through this store or any other connection.
  // Failures are not kept.
  Result<std::shared_ptr<const std::string>> listJson() override;

  // The four saves (customer_store.h), each under the store's lock in one write transaction.
  Result<CustomerRecord> save(CustomerSaveKind kind, CustomerRecord record) override;

  // Deletes the customer; an unknown id is no error, a blank one is refused.
  Status remove(std::string_view id) override;

  // Closes the database; later calls fail. Closing twice is harmless.
  void close() override;

  // The store's connection, for inspecting its settings; statements on it bypass the
  // store's lock.
  SqliteDatabase& database() { return db_; }

 private:
  explicit SqliteCustomerStore(SqliteDatabase db) : db_(std::move(db)) {}
  static Result<std::unique_ptr<SqliteCustomerStore>> initialized(SqliteDatabase db,
                                                            const SeedMoment& seeded);
  Status initialize(const SeedMoment& seeded);
  Status seedDemoCustomers(const SeedMoment& seeded);
  Result<std::vector<CustomerRecord>> listLocked();
  Result<std::optional<CustomerRecord>> find(const std::string& id);
  Status write(const CustomerRecord& record, const CustomerSavePlan& plan);

  struct KeptJson {
    SqliteChangeMark mark;
    std::shared_ptr<const std::string> json;
  };

  std::mutex mu_;  // one statement sequence on the connection at a time
  SqliteDatabase db_;
  std::optional<KeptJson> listJson_;  // guarded by mu_
};

}  // namespace tb
