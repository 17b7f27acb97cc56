#pragma once
// The seam of the customer store: what the bound operations ask of every implementation
// (SQLite on this desk, PostgreSQL on the team server). One record per customer.
//
// Each of the four saves takes only its own fields from the caller and keeps the rest of
// the stored record (customer_saves.h). The read of the stored record and the write are one
// atomic step, so a save of another kind, from this process, another one or another seat, is
// never overwritten with stale values.
// Ids that break the record-id rule (support/record_id.h) are refused by the saves and
// Delete with "invalid customer id: <why>".
// Thread safety: implementations are safe for concurrent use once opened.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "customers/customer_record.h"
#include "customers/customer_save_plan.h"
#include "support/result.h"

namespace tb {

class CustomerStore {
 public:
  virtual ~CustomerStore() = default;

  // Every customer, oldest first (creation time, then id). One undecodable payload fails all.
  virtual Result<std::vector<CustomerRecord>> list() = 0;
  // list() as the bound operation answers it (encodeCustomers); an implementation may hand
  // out the same text again while nothing changed.
  virtual Result<std::shared_ptr<const std::string>> listJson() = 0;

  // Each save returns the record exactly as stored. An empty id gets a new UUID (except the
  // workflow save, which only changes existing customers).
  // Contact card; fails with "company is required" when the company is empty.
  Result<CustomerRecord> saveContact(CustomerRecord record) {
    return save(CustomerSaveKind::contact, std::move(record));
  }
  // Contact card plus stage and quotations; the same company rule.
  Result<CustomerRecord> saveQuoteRecord(CustomerRecord record) {
    return save(CustomerSaveKind::quoteRecord, std::move(record));
  }
  // Sales workflow of an existing customer: "customer id is required", "customer not found".
  Result<CustomerRecord> saveWorkflowRecord(CustomerRecord record) {
    return save(CustomerSaveKind::workflow, std::move(record));
  }
  // Result of an AI analysis; may create a customer, with or without a company.
  Result<CustomerRecord> saveAiRecord(CustomerRecord record) {
    return save(CustomerSaveKind::ai, std::move(record));
  }
  // The save of one kind, as CustomerSavePlan checks and merges it.
  virtual Result<CustomerRecord> save(CustomerSaveKind kind, CustomerRecord record) = 0;

  // Deletes the customer; an unknown id is no error, a blank one is refused.
  virtual Status remove(std::string_view id) = 0;

  // Later calls fail. Closing twice is harmless.
  virtual void close() = 0;
};

}  // namespace tb
