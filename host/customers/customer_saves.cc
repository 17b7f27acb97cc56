/*
 * Merges what a caller sends into the stored customer, field by field, with one function per kind
 * of save. Most merges copy the stored record, or a new customer's record, overwrite the fields
 * that save owns and stamp updatedAt with `now`; an AI save with nothing stored starts from the
 * caller's record instead. Plain assignment lets the caller clear a field, while the takeIf
 * helpers read blank or absent input as "no change". The tables of member pointers let the contact
 * and AI saves share one list of contact fields.
 */
#include "customers/customer_saves.h"

#include <array>

#include "support/text_trim.h"

namespace tb {
namespace {

using TextField = std::string CustomerRecord::*;

// Keep the size in step with the list: with too few entries it still compiles, but the rest become
// null member pointers that the loops would dereference.
constexpr std::array<TextField, 13> kContactFields = {
    &CustomerRecord::company,  &CustomerRecord::country, &CustomerRecord::contactName,
    &CustomerRecord::jobTitle, &CustomerRecord::phone,   &CustomerRecord::email,
    &CustomerRecord::whatsapp, &CustomerRecord::wechat,  &CustomerRecord::alibabaAccount,
    &CustomerRecord::website,  &CustomerRecord::address, &CustomerRecord::source,
    &CustomerRecord::notes,
};

// The texts an AI analysis fills in besides the contact fields.
constexpr std::array<TextField, 12> kAnalysedTexts = {
    &CustomerRecord::stage,
    &CustomerRecord::currency,
    &CustomerRecord::followUpPriority,
    &CustomerRecord::expectedCloseWindow,
    &CustomerRecord::lastContactLabel,
    &CustomerRecord::nextFollowUpLabel,
    &CustomerRecord::customerValue,
    &CustomerRecord::riskLevel,
    &CustomerRecord::coreProduct,
    &CustomerRecord::estimatedQuantity,
    &CustomerRecord::targetDelivery,
    &CustomerRecord::tradeTerm,
};

// The labels of a new customer, applied where an AI record leaves them empty.
constexpr std::array<TextField, 6> kDefaultedLabels = {
    &CustomerRecord::stage,
    &CustomerRecord::followUpPriority,
    &CustomerRecord::lastContactLabel,
    &CustomerRecord::nextFollowUpLabel,
    &CustomerRecord::customerValue,
    &CustomerRecord::riskLevel,
};

bool isBlank(const std::string& text) { return trimSpace(text).empty(); }

// The value is copied untrimmed; trimming only decides whether there is one.
void takeIfNotBlank(std::string& target, const std::string& value) {
  if (!isBlank(value)) target = value;
}

// Presence alone counts: a present 0 or an empty list replaces the stored value, while an absent
// one keeps it.
template <class T>
void takeIfPresent(std::optional<T>& target, const std::optional<T>& value) {
  if (value.has_value()) target = value;
}

template <class T>
void emptyIfAbsent(OptionalList<T>& list) {
  if (!list.has_value()) list.emplace();
}

void emptyAbsentLists(CustomerRecord& c) {
  emptyIfAbsent(c.concerns);
  emptyIfAbsent(c.communications);
  emptyIfAbsent(c.quotes);
  emptyIfAbsent(c.orders);
  emptyIfAbsent(c.aiHistory);
}

// `id` and `now` matter only when nothing is stored; a stored record keeps its own id and
// createdAt.
CustomerRecord baseOrNew(const std::optional<CustomerRecord>& stored, const std::string& id,
                         const std::string& now) {
  if (stored) return *stored;
  CustomerRecord fresh = newCustomerRecord(id);
  fresh.createdAt = now;
  fresh.updatedAt = now;
  return fresh;
}

// A creation time given by the caller is kept, but updatedAt is always `now`.
CustomerRecord newAIRecord(const CustomerRecord& arg, const std::string& now) {
  CustomerRecord c = arg;
  if (c.createdAt.empty()) c.createdAt = now;
  const CustomerRecord defaults = newCustomerRecord(c.id);
  for (TextField field : kDefaultedLabels) {
    if ((c.*field).empty()) c.*field = defaults.*field;
  }
  emptyAbsentLists(c);
  c.updatedAt = now;
  return c;
}

}  // namespace

// Assigns without checking for blanks, so clearing the phone on the card clears it in the store.
CustomerRecord mergeContactSave(const std::optional<CustomerRecord>& stored,
                                const CustomerRecord& arg, const std::string& now) {
  CustomerRecord c = baseOrNew(stored, arg.id, now);
  for (TextField field : kContactFields) c.*field = arg.*field;
  c.updatedAt = now;
  return c;
}

CustomerRecord mergeQuoteSave(const std::optional<CustomerRecord>& stored,
                              const CustomerRecord& arg, const std::string& now) {
  CustomerRecord c = mergeContactSave(stored, arg, now);
  c.stage = arg.stage;
  // The list is replaced whole: quotes missing from `arg` are dropped, and an absent list empties
  // the stored one.
  c.quotes = arg.quotes;
  emptyIfAbsent(c.quotes);
  return c;
}

CustomerRecord mergeWorkflowSave(const CustomerRecord& stored, const CustomerRecord& arg,
                                 const std::string& now) {
  CustomerRecord c = stored;
  c.estimatedPurchaseAmount = arg.estimatedPurchaseAmount;
  c.currency = arg.currency;
  c.orderCount = arg.orderCount;
  c.cumulativeRevenue = arg.cumulativeRevenue;
  c.notes = arg.notes;
  c.pinnedAt = arg.pinnedAt;
  // Also assigned when absent, which is how a stored follow-up is removed.
  c.followUp = arg.followUp;
  c.followUpPriority = arg.followUpPriority;
  c.nextFollowUpLabel = arg.nextFollowUpLabel;
  c.lastContactLabel = arg.lastContactLabel;
  takeIfNotBlank(c.stage, arg.stage);
  takeIfNotBlank(c.customerValue, arg.customerValue);
  takeIfNotBlank(c.riskLevel, arg.riskLevel);
  takeIfPresent(c.communications, arg.communications);
  c.updatedAt = now;
  return c;
}

CustomerRecord mergeAISave(const std::optional<CustomerRecord>& stored, const CustomerRecord& arg,
                           const std::string& now) {
  if (!stored) return newAIRecord(arg, now);
  CustomerRecord c = *stored;
  for (TextField field : kContactFields) takeIfNotBlank(c.*field, arg.*field);
  for (TextField field : kAnalysedTexts) takeIfNotBlank(c.*field, arg.*field);
  takeIfPresent(c.dealProbability, arg.dealProbability);
  takeIfPresent(c.estimatedPurchaseAmount, arg.estimatedPurchaseAmount);
  takeIfPresent(c.repurchaseProbability, arg.repurchaseProbability);
  takeIfPresent(c.followUp, arg.followUp);
  takeIfPresent(c.concerns, arg.concerns);
  takeIfPresent(c.communications, arg.communications);
  takeIfPresent(c.aiHistory, arg.aiHistory);
  // Covers lists absent from both records, so that they are encoded as empty lists rather than
  // null.
  emptyAbsentLists(c);
  c.updatedAt = now;
  return c;
}

}  // namespace tb
