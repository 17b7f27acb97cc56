#pragma once
// The customer record as stored (one JSON document per customer) and exchanged with the
// interface. JSON keys in declared order, every key written (but "updatedBy" only when
// set), absent optional values and absent lists as null.
// Thread safety: plain values and pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace tb {

struct CustomerFollowUp {
  std::string scheduledAt;
  std::string note;
  std::string completedAt;
};

struct CustomerConcern {
  std::string label;
  std::string status;
};

struct CustomerCommunication {
  std::string id;
  std::string occurredAt;
  std::string channel;
  std::string title;
  std::string summary;
  std::string originalContent;
  std::string aiSummary;
  std::string note;
};

struct CustomerQuote {
  std::string id;
  std::string code;
  std::string issuedAt;
  std::string products;
  double amount = 0;
  std::string currency;
  std::string tradeTerm;
  std::string status;
};

struct CustomerOrder {
  std::string id;
  std::string code;
  std::string orderedAt;
  double amount = 0;
  std::string currency;
  std::string status;
};

struct CustomerAIAnalysis {
  std::string id;
  std::string analyzedAt;
  std::string title;
  std::string summary;
  std::optional<std::int64_t> dealProbability;
};

struct CustomerRecord {
  std::string id;
  // The thirteen contact fields, company to notes.
  std::string company;
  std::string country;
  std::string contactName;
  std::string jobTitle;
  std::string phone;
  std::string email;
  std::string whatsapp;
  std::string wechat;
  std::string alibabaAccount;
  std::string website;
  std::string address;
  std::string source;
  std::string notes;
  std::string pinnedAt;  // empty when not pinned
  std::string stage;
  std::optional<std::int64_t> dealProbability;
  std::optional<double> estimatedPurchaseAmount;
  std::string currency;
  std::string followUpPriority;
  std::string expectedCloseWindow;
  std::int64_t orderCount = 0;
  double cumulativeRevenue = 0;
  std::optional<std::int64_t> repurchaseProbability;
  std::string lastContactLabel;
  std::string nextFollowUpLabel;
  std::optional<CustomerFollowUp> followUp;
  std::string customerValue;
  std::string riskLevel;
  std::string coreProduct;
  std::string estimatedQuantity;
  std::string targetDelivery;
  std::string tradeTerm;
  OptionalList<CustomerConcern> concerns;
  OptionalList<CustomerCommunication> communications;
  OptionalList<CustomerQuote> quotes;
  OptionalList<CustomerOrder> orders;
  OptionalList<CustomerAIAnalysis> aiHistory;
  std::string createdAt;
  std::string updatedAt;
  std::string updatedBy;  // the seat that saved last, on the team server; empty on this desk
};

// The record's JSON text (as stored, and as the bound operations answer), written straight
// from the fields.
std::string encodeCustomer(const CustomerRecord& record);
// Appends encodeCustomer(record) to `out`.
void appendCustomerJson(std::string& out, const CustomerRecord& record);
// A JSON array of encodeCustomer texts, written into one buffer.
std::string encodeCustomers(const std::vector<CustomerRecord>& records);

// The same as a JSON value, for callers that look into it.
Json toJson(const CustomerRecord& record);

// For bound operations returning records.
inline std::string encodeResult(const CustomerRecord& record) { return encodeCustomer(record); }
inline std::string encodeResult(const std::vector<CustomerRecord>& records) {
  return encodeCustomers(records);
}

// Reads a record; keys outside the model are ignored, a value of the wrong type fails.
Result<CustomerRecord> customerFromJson(const Json& json);
Result<CustomerRecord> decodeCustomer(std::string_view jsonText);
// The record when `jsonText` is in the plain form the host writes (json_plain_record.h),
// read without building a Json value; nullopt otherwise. decodeCustomer tries this first.
std::optional<CustomerRecord> decodePlainCustomer(std::string_view jsonText);

// For bound operations taking a record: false unless `in` is an object whose fields have
// the right types (null is refused, not read as the empty record).
bool decodeArgument(const Json& in, CustomerRecord& out);

// A customer nobody has described yet: empty texts, zero numbers, absent optional values,
// five empty lists and the labels a new customer starts with.
CustomerRecord newCustomerRecord(std::string id);

}  // namespace tb
