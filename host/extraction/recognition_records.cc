/*
 * Converts between JSON text and the recognition records. Decoding parses the text, then reads it
 * member by member: absent and null members leave the record's defaults, while a wrong type is
 * recorded as a failure. The readers of one decode share a single failure slot, so reading runs on
 * after a mistake but the first one is returned and the partly filled record is discarded. The
 * toJson functions go the other way and write missing numbers as null.
 */
#include "extraction/recognition_records.h"

#include <limits>

#include "support/errors.h"

namespace tb {

// One table drives reading, writing and trimming of the customer texts, so a field without an
// entry here takes part in none of them. The order counts as well: fieldsJson writes in it and
// places the numbers after "stage" and "expectedCloseWindow".
const std::vector<CustomerTextMember> kCustomerTextMembers = {
    {"company", &CustomerRecognitionFields::company},
    {"country", &CustomerRecognitionFields::country},
    {"contactName", &CustomerRecognitionFields::contactName},
    {"jobTitle", &CustomerRecognitionFields::jobTitle},
    {"phone", &CustomerRecognitionFields::phone},
    {"email", &CustomerRecognitionFields::email},
    {"whatsapp", &CustomerRecognitionFields::whatsapp},
    {"wechat", &CustomerRecognitionFields::wechat},
    {"alibabaAccount", &CustomerRecognitionFields::alibabaAccount},
    {"website", &CustomerRecognitionFields::website},
    {"address", &CustomerRecognitionFields::address},
    {"source", &CustomerRecognitionFields::source},
    {"notes", &CustomerRecognitionFields::notes},
    {"stage", &CustomerRecognitionFields::stage},
    {"currency", &CustomerRecognitionFields::currency},
    {"followUpPriority", &CustomerRecognitionFields::followUpPriority},
    {"expectedCloseWindow", &CustomerRecognitionFields::expectedCloseWindow},
    {"nextFollowUpLabel", &CustomerRecognitionFields::nextFollowUpLabel},
    {"customerValue", &CustomerRecognitionFields::customerValue},
    {"riskLevel", &CustomerRecognitionFields::riskLevel},
    {"coreProduct", &CustomerRecognitionFields::coreProduct},
    {"estimatedQuantity", &CustomerRecognitionFields::estimatedQuantity},
    {"targetDelivery", &CustomerRecognitionFields::targetDelivery},
    {"tradeTerm", &CustomerRecognitionFields::tradeTerm},
};

namespace {

// Reads members of one JSON object into a record; remembers the first failure.
class MemberReader {
 public:
  // `object` may be nullptr; then every member reads as absent, which lets callers read a missing
  // section without a check of their own. `failure` is held by reference and must outlive the
  // reader.
  MemberReader(const Json* object, std::string path, std::optional<Error>& failure)
      : object_(object), path_(std::move(path)), failure_(failure) {}

  // The member's value; nullptr when absent or null.
  const Json* get(std::string_view key) const {
    const Json* value = object_ ? findField(*object_, key) : nullptr;
    return value && !value->is_null() ? value : nullptr;
  }

  // `out` is left as it was when the member is absent, null or of another type.
  void text(std::string_view key, std::string& out) {
    const Json* value = get(key);
    if (!value) return;
    if (value->is_string()) {
      out = value->get<std::string>();
    } else {
      fail(key, "expected a string");
    }
  }

  void integer(std::string_view key, std::optional<std::int64_t>& out) {
    const Json* value = get(key);
    if (!value) return;
    // Tested first because is_number_integer() is also true for unsigned values, and
    // 9223372036854775808 (2^63) does not fit the signed result. A number parsed as floating
    // point, such as 5.0, is refused by the last branch.
    if (value->is_number_unsigned() &&
        value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
      fail(key, "integer out of range");
    } else if (value->is_number_integer()) {
      out = value->get<std::int64_t>();
    } else {
      fail(key, "expected an integer");
    }
  }

  void number(std::string_view key, std::optional<double>& out) {
    const Json* value = get(key);
    if (!value) return;
    if (value->is_number()) {
      out = value->get<double>();
    } else {
      fail(key, "expected a number");
    }
  }

  // The nested object under `key`, or nullptr when absent, null or of the wrong type.
  const Json* object(std::string_view key) {
    const Json* value = get(key);
    if (value && !value->is_object()) {
      fail(key, "expected an object");
      return nullptr;
    }
    return value;
  }

  // The list under `key`, or nullptr when absent, null or of the wrong type.
  const Json* list(std::string_view key) {
    const Json* value = get(key);
    if (value && !value->is_array()) {
      fail(key, "expected a list");
      return nullptr;
    }
    return value;
  }

  // A null element becomes an empty string and so keeps its place in the list. Any other type ends
  // the reading; the elements already added stay in `out`, but the recorded failure makes the
  // decode return an error.
  void texts(std::string_view key, std::vector<std::string>& out) {
    const Json* values = list(key);
    if (!values) return;
    for (const Json& value : *values) {
      if (value.is_string()) {
        out.push_back(value.get<std::string>());
      } else if (value.is_null()) {
        out.emplace_back();
      } else {
        fail(key, "expected a list of strings");
        return;
      }
    }
  }

  std::string pathOf(std::string_view key) const {
    // The root reader has an empty path, so its members show without a leading dot: "warnings",
    // but "fields.company" one level down.
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }

  void fail(std::string_view key, std::string_view why) {
    // Only the first failure is kept; later ones are often just consequences and would hide where
    // the trouble began.
    if (!failure_) failure_ = errorf("%s: %s", pathOf(key), why);
  }

 private:
  // Not owned: it points into the parsed tree, which has to stay alive and unchanged while the
  // reader is in use.
  const Json* object_;
  std::string path_;
  std::optional<Error>& failure_;
};

// A root of null passes as well as an object; a list, text, number or boolean is an error before
// any member is read.
Result<Json> parseRoot(std::string_view text) {
  auto parsed = parseJsonStrict(text);
  if (!parsed.ok()) return parsed.error();
  if (!parsed->is_object() && !parsed->is_null()) return Error{"expected a JSON object"};
  return parsed;
}

void readConcerns(MemberReader& fields, OptionalList<RecognizedConcern>& out,
                  std::optional<Error>& failure) {
  const Json* list = fields.list("concerns");
  if (!list) return;
  // Set before the loop so that an empty list in the text is told apart from an absent one, which
  // leaves `out` without a value.
  out.emplace();
  for (const Json& element : *list) {
    if (!element.is_object() && !element.is_null()) {
      fields.fail("concerns", "expected a list of objects");
      return;
    }
    RecognizedConcern concern;
    // A null element gets a reader without an object, so it yields a concern with its default
    // label and status. The path carries no index: a bad label in any element is reported as
    // "fields.concerns.label".
    MemberReader reader(element.is_object() ? &element : nullptr, fields.pathOf("concerns"),
                        failure);
    reader.text("label", concern.label);
    reader.text("status", concern.status);
    out->push_back(std::move(concern));
  }
}

void readCustomerFields(MemberReader& root, CustomerRecognitionFields& out,
                        std::optional<Error>& failure) {
  // When "fields" has the wrong type, object() records the failure and returns nullptr, and the
  // reads below then find nothing.
  MemberReader fields(root.object("fields"), "fields", failure);
  for (const CustomerTextMember& text : kCustomerTextMembers) fields.text(text.key, out.*text.member);
  fields.integer("dealProbability", out.dealProbability);
  fields.number("estimatedPurchaseAmount", out.estimatedPurchaseAmount);
  fields.integer("repurchaseProbability", out.repurchaseProbability);
  readConcerns(fields, out.concerns, failure);
}

Json optionalJson(const std::optional<std::int64_t>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json optionalJson(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json textListJson(const std::vector<std::string>& texts) {
  Json list = Json::array();
  for (const std::string& text : texts) list.push_back(text);
  return list;
}

Json fieldsJson(const CustomerRecognitionFields& f) {
  Json out = Json::object();
  for (const CustomerTextMember& text : kCustomerTextMembers) {
    out[std::string(text.key)] = f.*text.member;
  }
  // Declared order: the three numbers sit between the texts.
  Json ordered = Json::object();
  // A second pass slips the numbers in behind their neighbours: "stage", then "dealProbability"
  // and "estimatedPurchaseAmount", then "currency". The two key names tested here must exist in
  // the table, or the numbers would silently be left out.
  for (const auto& [key, value] : out.items()) {
    ordered[key] = value;
    if (key == "stage") {
      ordered["dealProbability"] = optionalJson(f.dealProbability);
      ordered["estimatedPurchaseAmount"] = optionalJson(f.estimatedPurchaseAmount);
    } else if (key == "expectedCloseWindow") {
      ordered["repurchaseProbability"] = optionalJson(f.repurchaseProbability);
    }
  }
  ordered["concerns"] = listToJson(f.concerns, [](const RecognizedConcern& c) {
    return Json::object({{"label", c.label}, {"status", c.status}});
  });
  return ordered;
}

}  // namespace

// Checks only the outer shape: `fields` must be an object and `warnings` a list of strings or
// nulls. The members of `fields` are copied as they come, with no check of their keys or types.
Result<RecognitionResult> decodeRecognitionResult(std::string_view text) {
  auto root = parseRoot(text);
  if (!root.ok()) return root.error();
  std::optional<Error> failure;
  MemberReader reader(&*root, "", failure);
  RecognitionResult result;
  if (const Json* fields = reader.object("fields")) result.fields = *fields;
  reader.texts("warnings", result.warnings);
  // One check at the end covers all the reads above, since each of them reports into `failure`.
  if (failure) return *failure;
  return result;
}

// Sections are read in a fixed order (fields, communication, analysis, warnings), and that order
// decides which of several mistakes is returned. A section that is absent or null is no mistake
// and leaves its part of the record at the defaults.
Result<CustomerRecognitionResult> decodeCustomerRecognitionResult(std::string_view text) {
  auto root = parseRoot(text);
  if (!root.ok()) return root.error();
  std::optional<Error> failure;
  MemberReader reader(&*root, "", failure);
  CustomerRecognitionResult result;
  readCustomerFields(reader, result.fields, failure);
  MemberReader communication(reader.object("communication"), "communication", failure);
  communication.text("occurredAt", result.communication.occurredAt);
  communication.text("channel", result.communication.channel);
  communication.text("title", result.communication.title);
  communication.text("summary", result.communication.summary);
  MemberReader analysis(reader.object("analysis"), "analysis", failure);
  analysis.text("title", result.analysis.title);
  analysis.text("summary", result.analysis.summary);
  analysis.integer("dealProbability", result.analysis.dealProbability);
  reader.texts("warnings", result.warnings);
  if (failure) return *failure;
  return result;
}

Json toJson(const RecognitionResult& result) {
  return Json::object({{"fields", result.fields}, {"warnings", textListJson(result.warnings)}});
}

// The members are written in the order in which the decoder reads them, under the same key names,
// so a renamed key has to change in both places.
Json toJson(const CustomerRecognitionResult& result) {
  const auto& c = result.communication;
  const auto& a = result.analysis;
  Json out = Json::object();
  out["fields"] = fieldsJson(result.fields);
  out["communication"] = Json::object(
      {{"occurredAt", c.occurredAt}, {"channel", c.channel}, {"title", c.title},
       {"summary", c.summary}});
  out["analysis"] = Json::object({{"title", a.title},
                                  {"summary", a.summary},
                                  {"dealProbability", optionalJson(a.dealProbability)}});
  out["warnings"] = textListJson(result.warnings);
  return out;
}

}  // namespace tb
