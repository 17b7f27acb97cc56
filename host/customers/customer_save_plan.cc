/*
 * Splits a customer save into checks made before the store is touched and a merge made once the
 * stored record is known. A plan comes from CustomerSavePlan::of, since the constructor is
 * private; the store then reads by id(), passes what it found to merged and writes the result.
 */
#include "customers/customer_save_plan.h"

#include "customers/customer_saves.h"
#include "support/record_id.h"
#include "support/text_trim.h"
#include "support/uuid.h"

namespace tb {

namespace {

constexpr std::string_view kCustomerIdName = "customer id";

bool createsCustomers(CustomerSaveKind kind) { return kind != CustomerSaveKind::workflow; }

// Workflow and AI saves may arrive without a company name.
bool needsCompany(CustomerSaveKind kind) {
  return kind == CustomerSaveKind::contact || kind == CustomerSaveKind::quoteRecord;
}

}  // namespace

Result<CustomerSavePlan> CustomerSavePlan::of(CustomerSaveKind kind, CustomerRecord argument) {
  if (needsCompany(kind) && argument.company.empty()) return Error{"company is required"};
  // Tested before the record-id rule, so a blank workflow id gets this message.
  if (!createsCustomers(kind) && trimSpace(argument.id).empty()) {
    return Error{"customer id is required"};
  }
  // Only an empty id is replaced; one made of spaces goes on to the check below, as does the new
  // UUID.
  if (createsCustomers(kind) && argument.id.empty()) argument.id = newUuid();
  if (auto valid = refuseInvalidRecordId(argument.id, kCustomerIdName); !valid.ok()) {
    return valid.error();
  }
  return CustomerSavePlan(kind, std::move(argument));
}

std::string_view CustomerSavePlan::writeStep() const {
  switch (kind_) {
    case CustomerSaveKind::contact: return "save customer";
    case CustomerSaveKind::quoteRecord: return "save customer quote record";
    case CustomerSaveKind::workflow: return "save customer workflow";
    case CustomerSaveKind::ai: return "save AI customer";
  }
  return "save customer";
}

Result<CustomerRecord> CustomerSavePlan::merged(const std::optional<CustomerRecord>& stored,
                                                const std::string& now,
                                                const std::string& author) const {
  // Sets updatedBy after the merge, so a value from the argument or the stored record is
  // overwritten.
  auto authored = [&author](CustomerRecord record) {
    record.updatedBy = author;
    return record;
  };
  switch (kind_) {
    case CustomerSaveKind::contact: return authored(mergeContactSave(stored, argument_, now));
    case CustomerSaveKind::quoteRecord: return authored(mergeQuoteSave(stored, argument_, now));
    case CustomerSaveKind::workflow:
      // Must come before *stored, which needs a value to be there.
      if (!stored) return Error{"customer not found"};
      return authored(mergeWorkflowSave(*stored, argument_, now));
    case CustomerSaveKind::ai: return authored(mergeAISave(stored, argument_, now));
  }
  // Reached only by a value outside the enum, since each named kind returns above.
  return Error{"unknown customer save"};
}

Status checkCustomerRemoval(std::string_view id) {
  if (auto valid = refuseInvalidRecordId(id, kCustomerIdName); !valid.ok()) return valid;
  if (trimSpace(id).empty()) return Error{"customer id is required"};
  return okStatus();
}

}  // namespace tb
