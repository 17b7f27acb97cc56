/*
 * Converts customer records to and from JSON with one field list per record type. Each list calls
 * a visitor with a key and a reference to the field; the writer reads through that reference and
 * the reader fills it, so both directions share the same keys. The order of the calls is the order
 * of the keys in the text. customerFields ties the smaller lists together, and the public
 * functions pass it to the reader or the writer.
 */
#include "customers/customer_record.h"

#include "support/json_plain_record.h"
#include "support/json_record_reader.h"
#include "support/json_record_writer.h"

namespace tb {
namespace {

// Each record's fields in declared order, for reading (JsonRecordReader, a record) and for
// writing (JsonRecordWriter, a const record) alike.

constexpr auto followUpFields = [](auto& v, auto& f) {
  // The type of f is deduced, const when writing and non-const when reading, which lets one lambda
  // do both.
  v.text("scheduledAt", f.scheduledAt);
  v.text("note", f.note);
  v.text("completedAt", f.completedAt);
};

constexpr auto concernFields = [](auto& v, auto& c) {
  v.text("label", c.label);
  v.text("status", c.status);
};

constexpr auto communicationFields = [](auto& v, auto& c) {
  v.text("id", c.id);
  v.text("occurredAt", c.occurredAt);
  v.text("channel", c.channel);
  v.text("title", c.title);
  v.text("summary", c.summary);
  v.text("originalContent", c.originalContent);
  v.text("aiSummary", c.aiSummary);
  v.text("note", c.note);
};

constexpr auto quoteFields = [](auto& v, auto& q) {
  v.text("id", q.id);
  v.text("code", q.code);
  v.text("issuedAt", q.issuedAt);
  v.text("products", q.products);
  // A plain number with a default of 0, so a quotation whose amount was not set is written as 0,
  // not null.
  v.real("amount", q.amount);
  v.text("currency", q.currency);
  v.text("tradeTerm", q.tradeTerm);
  v.text("status", q.status);
};

constexpr auto orderFields = [](auto& v, auto& o) {
  v.text("id", o.id);
  v.text("code", o.code);
  v.text("orderedAt", o.orderedAt);
  v.real("amount", o.amount);
  v.text("currency", o.currency);
  v.text("status", o.status);
};

constexpr auto analysisFields = [](auto& v, auto& a) {
  v.text("id", a.id);
  v.text("analyzedAt", a.analyzedAt);
  v.text("title", a.title);
  v.text("summary", a.summary);
  // Optional, so an analysis without a probability is written as null and stays distinct from one
  // of 0.
  v.optionalInteger("dealProbability", a.dealProbability);
};

// Works on the visitor it is given, so the contact keys lie flat in the customer's object, between
// id and pinnedAt, and not in a nested one.
template <class V, class C>
void contactFields(V& v, C& c) {
  v.text("company", c.company);
  v.text("country", c.country);
  v.text("contactName", c.contactName);
  v.text("jobTitle", c.jobTitle);
  v.text("phone", c.phone);
  v.text("email", c.email);
  v.text("whatsapp", c.whatsapp);
  v.text("wechat", c.wechat);
  v.text("alibabaAccount", c.alibabaAccount);
  v.text("website", c.website);
  v.text("address", c.address);
  v.text("source", c.source);
  v.text("notes", c.notes);
}

// Continues the same flat object after the contact keys.
template <class V, class C>
void salesFields(V& v, C& c) {
  v.text("pinnedAt", c.pinnedAt);
  v.text("stage", c.stage);
  v.optionalInteger("dealProbability", c.dealProbability);
  v.optionalReal("estimatedPurchaseAmount", c.estimatedPurchaseAmount);
  v.text("currency", c.currency);
  v.text("followUpPriority", c.followUpPriority);
  v.text("expectedCloseWindow", c.expectedCloseWindow);
  v.integer("orderCount", c.orderCount);
  v.real("cumulativeRevenue", c.cumulativeRevenue);
  v.optionalInteger("repurchaseProbability", c.repurchaseProbability);
  v.text("lastContactLabel", c.lastContactLabel);
  v.text("nextFollowUpLabel", c.nextFollowUpLabel);
  // followUpFields handles the inside of this nested object; a customer without a follow-up gets
  // null.
  v.optionalObject("followUp", c.followUp, followUpFields);
  v.text("customerValue", c.customerValue);
  v.text("riskLevel", c.riskLevel);
  v.text("coreProduct", c.coreProduct);
  v.text("estimatedQuantity", c.estimatedQuantity);
  v.text("targetDelivery", c.targetDelivery);
  v.text("tradeTerm", c.tradeTerm);
}

// A field added to CustomerRecord must also be named here or in one of the two helpers, or it is
// neither written nor read back.
constexpr auto customerFields = [](auto& v, auto& c) {
  v.text("id", c.id);
  contactFields(v, c);
  salesFields(v, c);
  v.list("concerns", c.concerns, concernFields);
  v.list("communications", c.communications, communicationFields);
  v.list("quotes", c.quotes, quoteFields);
  v.list("orders", c.orders, orderFields);
  v.list("aiHistory", c.aiHistory, analysisFields);
  v.text("createdAt", c.createdAt);
  v.text("updatedAt", c.updatedAt);
  v.textOmittedWhenEmpty("updatedBy", c.updatedBy);
};

// A typical record's length, to size a list's text once.
constexpr std::size_t kTypicalCustomerJson = 1536;

}  // namespace

void appendCustomerJson(std::string& out, const CustomerRecord& record) {
  JsonRecordWriter::write(out, record, customerFields);
}

std::string encodeCustomer(const CustomerRecord& record) {
  return JsonRecordWriter::encode(record, customerFields, kTypicalCustomerJson);
}

std::string encodeCustomers(const std::vector<CustomerRecord>& records) {
  return JsonRecordWriter::encodeList(records, customerFields, kTypicalCustomerJson);
}

Json toJson(const CustomerRecord& record) {
  return JsonRecordWriter::json(record, customerFields);
}

Result<CustomerRecord> customerFromJson(const Json& json) {
  return readJsonRecord<CustomerRecord>(json, customerFields);
}

// An empty result means only that the text is not in the plain form; it does not say whether the
// text is valid JSON.
std::optional<CustomerRecord> decodePlainCustomer(std::string_view jsonText) {
  return readPlainJsonRecord<CustomerRecord>(jsonText, customerFields);
}

Result<CustomerRecord> decodeCustomer(std::string_view jsonText) {
  // The record is moved out of the optional, which spares a copy of its strings and lists.
  if (auto plain = decodePlainCustomer(jsonText)) return std::move(*plain);
  // Reached by text in any other form. Bad syntax ends here with the parser's error; the rest goes
  // on to customerFromJson, which uses the same field list as the quick attempt above.
  auto parsed = parseJsonStrict(jsonText);
  if (!parsed.ok()) return parsed.error();
  return customerFromJson(parsed.value());
}

bool decodeArgument(const Json& in, CustomerRecord& out) {
  return decodeRecordArgument(in, out, customerFromJson);
}

// Leaves currency, createdAt and updatedAt empty for the caller to fill.
CustomerRecord newCustomerRecord(std::string id) {
  CustomerRecord c;
  c.id = std::move(id);
  c.stage = "待分析";
  c.followUpPriority = "待安排";
  c.lastContactLabel = "尚未联系";
  c.nextFollowUpLabel = "待安排";
  c.customerValue = "待分析";
  c.riskLevel = "待分析";
  // emplace makes a list that is present but empty, written as [] where an untouched one would be
  // null.
  c.concerns.emplace();
  c.communications.emplace();
  c.quotes.emplace();
  c.orders.emplace();
  c.aiHistory.emplace();
  return c;
}

}  // namespace tb
