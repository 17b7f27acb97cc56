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

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "customers/customer_save_plan.h"
#include "customers/customer_store.h"
#include "support/result.h"
#include "team/customer_list_answer.h"
#include "team/team_session.h"
#include "team/team_store_session.h"

namespace tb {

class PgCustomerStore final : public CustomerStore {
 public:
  // The store on `session` (whose schema is up to date). Opening reads and writes nothing.
  static Result<std::unique_ptr<PgCustomerStore>> open(std::shared_ptr<TeamSession> session);

  // Every customer, oldest first (creation time, then id, byte by byte).
  Result<std::vector<CustomerRecord>> list() override;
  // list() encoded (encodeCustomers). The answer is kept and handed out again while the
  // book's revision on the server (raised by every change, from any seat) is the one it was
  // built at; a changed book is read afresh in one snapshot, reusing the kept text of each
  // customer whose payload is unchanged. Failures are not kept.
  Result<std::shared_ptr<const std::string>> listJson() override;

  Result<CustomerRecord> save(CustomerSaveKind kind, CustomerRecord record) override;

  Status remove(std::string_view id) override;

  // Lets go of the session (which the other stores may still use); later calls fail.
  void close() override;

 private:
  explicit PgCustomerStore(std::shared_ptr<TeamSession> session) : session_(std::move(session), "customer store") {}

  // The answer and the revision of the book it was built at.
  struct KeptList {
    std::int64_t revision;
    CustomerListAnswer answer;
  };
  std::shared_ptr<const KeptList> kept();
  void keep(std::shared_ptr<const KeptList> list);
  // The book read afresh in one snapshot; kept when the server has its revision.
  Result<std::shared_ptr<const std::string>> rebuildListJson(TeamSession& session,
                                                             std::shared_ptr<const KeptList> previous);

  TeamStoreSession session_;
  std::mutex keptMu_;
  std::shared_ptr<const KeptList> kept_;  // guarded by keptMu_
};

}  // namespace tb
