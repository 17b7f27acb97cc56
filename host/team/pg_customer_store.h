#pragma once
// The customer store on the team server (the seam: customer_store.h): the customers table of
// the tenant's schema, one JSON document per customer, one book for every seat. Each save
// reads and writes its customer in one transaction that holds the customer's lock (its row,
// and its id for a customer not stored yet), so seats saving different fields of one
// customer at once keep each other's fields. Each row names the seat that saved it last and
// the server's time, and so does the record ("updatedBy", "updatedAt").
//
// A team's book starts empty: the desk's demonstration customers are for trying the program
// out, and would show up for every seat of a company among its real customers.
// Thread safety: safe for concurrent use once opened.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "customers/customer_save_plan.h"
#include "customers/customer_store.h"
#include "support/result.h"
#include "team/team_session.h"
#include "team/team_store_session.h"

namespace tb {

class PgCustomerStore final : public CustomerStore {
 public:
  // The store on `session` (whose schema is up to date). Opening reads and writes nothing.
  static Result<std::unique_ptr<PgCustomerStore>> open(std::shared_ptr<TeamSession> session);

  // Every customer, oldest first (creation time, then id, byte by byte).
  Result<std::vector<CustomerRecord>> list() override;
  // list() encoded (encodeCustomers); another seat may have changed the book meanwhile, so
  // it is read afresh each time.
  Result<std::shared_ptr<const std::string>> listJson() override;

  Result<CustomerRecord> save(CustomerSaveKind kind, CustomerRecord record) override;

  Status remove(std::string_view id) override;

  // Lets go of the session (which the other stores may still use); later calls fail.
  void close() override;

 private:
  explicit PgCustomerStore(std::shared_ptr<TeamSession> session) : session_(std::move(session), "customer store") {}

  TeamStoreSession session_;
};

}  // namespace tb
