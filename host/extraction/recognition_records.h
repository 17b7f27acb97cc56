#pragma once
// The results of the two AI extractions as the interface receives them, and their decoding
// from the normalised answer. Decoding matches keys like findField (exact first, then
// ignoring letter case; the later key wins), ignores unknown keys, takes null as "not
// given", and fails on a value of the wrong type.
// Thread safety: plain records and pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace tb {

// Document fields for one tool: `fields` is always an object, `warnings` a list.
struct RecognitionResult {
  Json fields = Json::object();
  std::vector<std::string> warnings;
};

// One concern in a recognised customer profile.
struct RecognizedConcern {
  std::string label;
  std::string status;
};

struct CustomerRecognitionFields {
  std::string company, country, contactName, jobTitle, phone, email, whatsapp, wechat,
      alibabaAccount, website, address, source, notes, stage;
  std::optional<std::int64_t> dealProbability;
  std::optional<double> estimatedPurchaseAmount;
  std::string currency, followUpPriority, expectedCloseWindow;
  std::optional<std::int64_t> repurchaseProbability;
  std::string nextFollowUpLabel, customerValue, riskLevel, coreProduct, estimatedQuantity,
      targetDelivery, tradeTerm;
  OptionalList<RecognizedConcern> concerns;  // absent: the answer had no usable list
};

struct CustomerRecognitionCommunication {
  std::string occurredAt, channel, title, summary;
};

struct CustomerRecognitionAnalysis {
  std::string title, summary;
  std::optional<std::int64_t> dealProbability;
};

struct CustomerRecognitionResult {
  CustomerRecognitionFields fields;
  CustomerRecognitionCommunication communication;
  CustomerRecognitionAnalysis analysis;
  std::vector<std::string> warnings;
};

// The string members of the customer records by JSON key, in declared order; shared by
// decoding, sanitising and recovery.
struct CustomerTextMember {
  std::string_view key;
  std::string CustomerRecognitionFields::*member;
};
extern const std::vector<CustomerTextMember> kCustomerTextMembers;

// `text` is JSON with ordinary numbers (the normalisers' output). The error names the
// offending member, e.g. "fields.company: expected a string".
Result<RecognitionResult> decodeRecognitionResult(std::string_view text);
Result<CustomerRecognitionResult> decodeCustomerRecognitionResult(std::string_view text);

Json toJson(const RecognitionResult& result);
Json toJson(const CustomerRecognitionResult& result);

}  // namespace tb
