#pragma once
// What each of the four customer saves checks before the book is touched, and how it builds
// the record to store from the stored one, alike for every customer store: the company
// rule, a new id where the kind may create a customer, the record-id rule, and the merge of
// customer_saves.h. The store only reads the stored record and writes the result, both in
// one atomic step.
// Thread safety: plain values and pure functions.

#include <optional>
#include <string>
#include <string_view>

#include "customers/customer_record.h"
#include "support/result.h"

namespace tb {

enum class CustomerSaveKind { contact, quoteRecord, workflow, ai };

class CustomerSavePlan {
 public:
  // The argument checked: "company is required" (contact and quote record), "customer id is
  // required" (workflow, blank id), "invalid customer id: <why>"; an empty id of a kind that
  // creates customers replaced by a new UUID.
  static Result<CustomerSavePlan> of(CustomerSaveKind kind, CustomerRecord argument);

  // The customer the save reads and writes.
  const std::string& id() const { return argument_.id; }
  // What a failed write is reported as, e.g. "save customer" ("<step>: <cause>").
  std::string_view writeStep() const;
  // True when the save changes an existing customer only and never inserts one.
  bool existingOnly() const { return kind_ == CustomerSaveKind::workflow; }

  // The record to store, from the stored one (none for a new customer), the save's time and
  // who saves (the seat on the team server, empty on this desk; never the caller's word);
  // "customer not found" for a workflow save of nobody.
  Result<CustomerRecord> merged(const std::optional<CustomerRecord>& stored,
                                const std::string& now, const std::string& author) const;

 private:
  CustomerSavePlan(CustomerSaveKind kind, CustomerRecord argument)
      : kind_(kind), argument_(std::move(argument)) {}

  CustomerSaveKind kind_;
  CustomerRecord argument_;
};

// Delete's argument: the record-id rule, then "customer id is required" for a blank id.
Status checkCustomerRemoval(std::string_view id);

}  // namespace tb
