/*
 * Converts customer records to and from JSON, field by field, with one writer and one reader for
 * each nested type. Writing starts at toJson, which fills an object from the contact, sales and
 * list helpers. Reading starts at decodeCustomer, which parses the text and passes the value to
 * customerFromJson, where a JsonRecordReader fills the record through readCustomer. Writers and
 * readers are separate code that share only the key strings, so a field added, renamed or retyped
 * on one side must change on the other too.
 */
#include "customer_record.h"

#include "json_record_reader.h"

namespace tb {
namespace {

// Called only for a follow-up that is present; writeSalesFields handles the absent case. Each
// inner pair starts with a string, so the braces build an object and not an array.
Json followUpJson(const CustomerFollowUp& f) {
  return Json{{"scheduledAt", f.scheduledAt}, {"note", f.note}, {"completedAt", f.completedAt}};
}

Json concernJson(const CustomerConcern& c) {
  return Json{{"label", c.label}, {"status", c.status}};
}

// The keys must stay the same as in communicationFromJson, or a written record does not read back
// whole.
Json communicationJson(const CustomerCommunication& c) {
  Json json = Json::object();
  json["id"] = c.id;
  json["occurredAt"] = c.occurredAt;
  json["channel"] = c.channel;
  json["title"] = c.title;
  json["summary"] = c.summary;
  json["originalContent"] = c.originalContent;
  json["aiSummary"] = c.aiSummary;
  json["note"] = c.note;
  return json;
}

// The amount is written as a plain number with its currency in a field of its own; nothing is
// converted or rounded here.
Json quoteJson(const CustomerQuote& q) {
  Json json = Json::object();
  json["id"] = q.id;
  json["code"] = q.code;
  json["issuedAt"] = q.issuedAt;
  json["products"] = q.products;
  json["amount"] = q.amount;
  json["currency"] = q.currency;
  json["tradeTerm"] = q.tradeTerm;
  json["status"] = q.status;
  return json;
}

Json customerOrderJson(const CustomerOrder& o) {
  Json json = Json::object();
  json["id"] = o.id;
  json["code"] = o.code;
  json["orderedAt"] = o.orderedAt;
  json["amount"] = o.amount;
  json["currency"] = o.currency;
  json["status"] = o.status;
  return json;
}

// The probability goes through nullableJson because an analysis may have none; analysisFromJson
// reads it back with optionalInteger to match.
Json analysisJson(const CustomerAIAnalysis& a) {
  Json json = Json::object();
  json["id"] = a.id;
  json["analyzedAt"] = a.analyzedAt;
  json["title"] = a.title;
  json["summary"] = a.summary;
  json["dealProbability"] = nullableJson(a.dealProbability);
  return json;
}

// The lambda only names the fields; readJsonRecord supplies the reader and the record and turns
// the outcome into a Result. readSalesFields passes this function as a callback, so its signature
// must stay as it is.
Result<CustomerFollowUp> followUpFromJson(const Json& json) {
  return readJsonRecord<CustomerFollowUp>(json, [](JsonRecordReader& r, CustomerFollowUp& f) {
    r.text("scheduledAt", f.scheduledAt);
    r.text("note", f.note);
    r.text("completedAt", f.completedAt);
  });
}

// Element reader for the concerns list. This and the four readers below share one shape, a Json in
// and a Result out, because readCustomer hands them to the reader's list method.
Result<CustomerConcern> concernFromJson(const Json& json) {
  return readJsonRecord<CustomerConcern>(json, [](JsonRecordReader& r, CustomerConcern& c) {
    r.text("label", c.label);
    r.text("status", c.status);
  });
}

Result<CustomerCommunication> communicationFromJson(const Json& json) {
  return readJsonRecord<CustomerCommunication>(json,
                                               [](JsonRecordReader& r, CustomerCommunication& c) {
                                                 r.text("id", c.id);
                                                 r.text("occurredAt", c.occurredAt);
                                                 r.text("channel", c.channel);
                                                 r.text("title", c.title);
                                                 r.text("summary", c.summary);
                                                 r.text("originalContent", c.originalContent);
                                                 r.text("aiSummary", c.aiSummary);
                                                 r.text("note", c.note);
                                               });
}

// The amount is the one number in a quotation and is read with real; the other fields, the issue
// date included, are text and are not checked as dates here.
Result<CustomerQuote> quoteFromJson(const Json& json) {
  return readJsonRecord<CustomerQuote>(json, [](JsonRecordReader& r, CustomerQuote& q) {
    r.text("id", q.id);
    r.text("code", q.code);
    r.text("issuedAt", q.issuedAt);
    r.text("products", q.products);
    r.real("amount", q.amount);
    r.text("currency", q.currency);
    r.text("tradeTerm", q.tradeTerm);
    r.text("status", q.status);
  });
}

Result<CustomerOrder> customerOrderFromJson(const Json& json) {
  return readJsonRecord<CustomerOrder>(json, [](JsonRecordReader& r, CustomerOrder& o) {
    r.text("id", o.id);
    r.text("code", o.code);
    r.text("orderedAt", o.orderedAt);
    r.real("amount", o.amount);
    r.text("currency", o.currency);
    r.text("status", o.status);
  });
}

// Uses optionalInteger so that an analysis without a probability stays distinct from one with a
// probability of 0.
Result<CustomerAIAnalysis> analysisFromJson(const Json& json) {
  return readJsonRecord<CustomerAIAnalysis>(json, [](JsonRecordReader& r, CustomerAIAnalysis& a) {
    r.text("id", a.id);
    r.text("analyzedAt", a.analyzedAt);
    r.text("title", a.title);
    r.text("summary", a.summary);
    r.optionalInteger("dealProbability", a.dealProbability);
  });
}

// Text fields only, in the same order as writeContactFields. No format is checked here, so a
// telephone number or e-mail address is taken as it stands.
void readContactFields(JsonRecordReader& r, CustomerRecord& c) {
  r.text("company", c.company);
  r.text("country", c.country);
  r.text("contactName", c.contactName);
  r.text("jobTitle", c.jobTitle);
  r.text("phone", c.phone);
  r.text("email", c.email);
  r.text("whatsapp", c.whatsapp);
  r.text("wechat", c.wechat);
  r.text("alibabaAccount", c.alibabaAccount);
  r.text("website", c.website);
  r.text("address", c.address);
  r.text("source", c.source);
  r.text("notes", c.notes);
}

// The reader method chosen has to fit the member: the two probabilities and the estimated purchase
// are optional, while orderCount and cumulativeRevenue are plain numbers with no absent state.
void readSalesFields(JsonRecordReader& r, CustomerRecord& c) {
  r.text("pinnedAt", c.pinnedAt);
  r.text("stage", c.stage);
  r.optionalInteger("dealProbability", c.dealProbability);
  r.optionalReal("estimatedPurchaseAmount", c.estimatedPurchaseAmount);
  r.text("currency", c.currency);
  r.text("followUpPriority", c.followUpPriority);
  r.text("expectedCloseWindow", c.expectedCloseWindow);
  r.integer("orderCount", c.orderCount);
  r.real("cumulativeRevenue", c.cumulativeRevenue);
  r.optionalInteger("repurchaseProbability", c.repurchaseProbability);
  r.text("lastContactLabel", c.lastContactLabel);
  r.text("nextFollowUpLabel", c.nextFollowUpLabel);
  // The follow-up is a nested object, so its own reader is passed along; writeSalesFields writes
  // null when there is none.
  r.optionalObject("followUp", c.followUp, followUpFromJson);
  r.text("customerValue", c.customerValue);
  r.text("riskLevel", c.riskLevel);
  r.text("coreProduct", c.coreProduct);
  r.text("estimatedQuantity", c.estimatedQuantity);
  r.text("targetDelivery", c.targetDelivery);
  r.text("tradeTerm", c.tradeTerm);
}

// Reads in the order toJson writes: id, contact fields, sales fields, the five lists, then the two
// timestamps. All steps share one reader, so the helpers add to the same record and the same
// outcome.
void readCustomer(JsonRecordReader& r, CustomerRecord& c) {
  r.text("id", c.id);
  readContactFields(r, c);
  readSalesFields(r, c);
  r.list("concerns", c.concerns, concernFromJson);
  r.list("communications", c.communications, communicationFromJson);
  r.list("quotes", c.quotes, quoteFromJson);
  r.list("orders", c.orders, customerOrderFromJson);
  r.list("aiHistory", c.aiHistory, analysisFromJson);
  r.text("createdAt", c.createdAt);
  r.text("updatedAt", c.updatedAt);
}

void writeContactFields(Json& json, const CustomerRecord& c) {
  json["company"] = c.company;
  json["country"] = c.country;
  json["contactName"] = c.contactName;
  json["jobTitle"] = c.jobTitle;
  json["phone"] = c.phone;
  json["email"] = c.email;
  json["whatsapp"] = c.whatsapp;
  json["wechat"] = c.wechat;
  json["alibabaAccount"] = c.alibabaAccount;
  json["website"] = c.website;
  json["address"] = c.address;
  json["source"] = c.source;
  json["notes"] = c.notes;
}

// Counterpart of readSalesFields. Optional numbers pass through nullableJson, so their keys are
// set even when the customer has no value for them.
void writeSalesFields(Json& json, const CustomerRecord& c) {
  json["pinnedAt"] = c.pinnedAt;
  json["stage"] = c.stage;
  json["dealProbability"] = nullableJson(c.dealProbability);
  json["estimatedPurchaseAmount"] = nullableJson(c.estimatedPurchaseAmount);
  json["currency"] = c.currency;
  json["followUpPriority"] = c.followUpPriority;
  json["expectedCloseWindow"] = c.expectedCloseWindow;
  json["orderCount"] = c.orderCount;
  json["cumulativeRevenue"] = c.cumulativeRevenue;
  json["repurchaseProbability"] = nullableJson(c.repurchaseProbability);
  json["lastContactLabel"] = c.lastContactLabel;
  json["nextFollowUpLabel"] = c.nextFollowUpLabel;
  // The follow-up is dereferenced only when present. Json(nullptr) gives both branches the same
  // type and keeps the key in the object as an explicit null.
  json["followUp"] = c.followUp ? followUpJson(*c.followUp) : Json(nullptr);
  json["customerValue"] = c.customerValue;
  json["riskLevel"] = c.riskLevel;
  json["coreProduct"] = c.coreProduct;
  json["estimatedQuantity"] = c.estimatedQuantity;
  json["targetDelivery"] = c.targetDelivery;
  json["tradeTerm"] = c.tradeTerm;
}

}  // namespace

// Builds the whole object in memory. The lists go through listToJson with the element writers
// above, so a change to one nested type needs only its own writer and reader changed.
Json toJson(const CustomerRecord& c) {
  Json json = Json::object();
  json["id"] = c.id;
  writeContactFields(json, c);
  writeSalesFields(json, c);
  json["concerns"] = listToJson(c.concerns, concernJson);
  json["communications"] = listToJson(c.communications, communicationJson);
  json["quotes"] = listToJson(c.quotes, quoteJson);
  json["orders"] = listToJson(c.orders, customerOrderJson);
  json["aiHistory"] = listToJson(c.aiHistory, analysisJson);
  json["createdAt"] = c.createdAt;
  json["updatedAt"] = c.updatedAt;
  return json;
}

Result<CustomerRecord> customerFromJson(const Json& json) {
  return readJsonRecord<CustomerRecord>(json, readCustomer);
}

// Parsing and field reading fail separately: text that is not valid JSON returns the parser's
// error at once, and customerFromJson runs only on a parsed value.
Result<CustomerRecord> decodeCustomer(std::string_view jsonText) {
  auto parsed = parseJsonStrict(jsonText);
  if (!parsed.ok()) return parsed.error();
  return customerFromJson(parsed.value());
}

// Overload for call arguments, chosen by the type of out. It reports only success or failure, so
// callers must test the result before using out.
bool decodeArgument(const Json& in, CustomerRecord& out) {
  return decodeRecordArgument(in, out, customerFromJson);
}

// Starts a record from its id and placeholder labels for a customer nobody has assessed yet.
// Members not set here, such as company, currency and the probabilities, keep their declared
// defaults.
CustomerRecord newCustomerRecord(std::string id) {
  CustomerRecord c;
  c.id = std::move(id);
  c.stage = "待分析";
  c.followUpPriority = "待安排";
  c.lastContactLabel = "尚未联系";
  c.nextFollowUpLabel = "待安排";
  c.customerValue = "待分析";
  c.riskLevel = "待分析";
  // Engages each list as present but empty, so a new customer has lists with no entries rather
  // than no lists.
  c.concerns.emplace();
  c.communications.emplace();
  c.quotes.emplace();
  c.orders.emplace();
  c.aiHistory.emplace();
  return c;
}

}  // namespace tb
