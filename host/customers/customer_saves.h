#pragma once
// What each kind of customer save takes from the caller and what it keeps from the stored
// record. Each screen saves only its own fields, so two screens changing one customer do
// not wipe each other's work.
// Thread safety: pure functions.

#include <optional>
#include <string>

#include "customers/customer_record.h"

namespace tb {

// The contact card: the thirteen contact fields from `arg`, everything else from `stored`
// (a new customer when there is none, created at `now`).
CustomerRecord mergeContactSave(const std::optional<CustomerRecord>& stored,
                                const CustomerRecord& arg, const std::string& now);

// As the contact save, plus the stage and the quotation list (null becomes empty).
CustomerRecord mergeQuoteSave(const std::optional<CustomerRecord>& stored,
                              const CustomerRecord& arg, const std::string& now);

// The sales workflow of an existing customer: amounts, labels, follow-up, pin and notes;
// stage, value and risk only when given; communications only when the list is present.
CustomerRecord mergeWorkflowSave(const CustomerRecord& stored, const CustomerRecord& arg,
                                 const std::string& now);

// An AI analysis: every field the analysis filled in, the rest kept; the order history,
// quotes, pin and creation time always kept. A new customer is taken as given, with the
// new-customer labels where they are empty.
CustomerRecord mergeAISave(const std::optional<CustomerRecord>& stored, const CustomerRecord& arg,
                           const std::string& now);

}  // namespace tb
