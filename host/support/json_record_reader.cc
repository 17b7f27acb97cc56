/*
 * Looks up the fields of one JSON object under case-folded keys and copies each value into the
 * caller's variable once its type is right. The constructor builds the index, each typed read goes
 * through present(), and finish() then looks for keys that no read asked for. The first failure is
 * kept in status_, and from then on each read leaves its output alone, so callers can list all
 * fields and test the status once.
 */
#include "support/json_record_reader.h"

#include "support/errors.h"
#include "support/json_decoders.h"
#include "support/utf8.h"

namespace tb {

JsonRecordReader::JsonRecordReader(const Json& object, JsonRecordRules rules)
    : object_(object), rules_(rules) {
  if (!object.is_object()) return;
  // Assignment overwrites, so "Name" and "name" share one entry holding the value met last. The
  // entry points into the caller's object; nothing is copied.
  for (const auto& [key, value] : object.items()) fields_[foldedKey(key)] = Field{&value};
}

const Json* JsonRecordReader::present(std::string_view key) {
  if (!status_.ok()) return nullptr;
  auto field = fields_.find(foldedKey(key));
  // Marked before the null test, so a key holding null still counts as known when finish() runs.
  if (field != fields_.end()) field->second.matched = true;
  if (field == fields_.end() || field->second.value->is_null()) {
    if (rules_.everyFieldRequired) fail(errorf("missing field %s", key));
    return nullptr;
  }
  return field->second.value;
}

void JsonRecordReader::finish() {
  if (!rules_.unknownKeysRefused || !status_.ok() || !object_.is_object()) return;
  // Walks the original keys so the message shows the caller's spelling. at() cannot miss, since
  // the constructor indexed the same object.
  for (const auto& [key, value] : object_.items()) {
    if (!fields_.at(foldedKey(key)).matched) return fail(errorf("unknown field %s", key));
  }
}

void JsonRecordReader::typeError(std::string_view key, const Json& value, std::string_view wanted) {
  // Must come before fail(), which makes the status not ok; a later type error then leaves the
  // first key in place.
  if (status_.ok()) wrongTypeKey_ = std::string(key);
  fail(errorf("cannot decode %s into field %s of type %s", value.type_name(), key, wanted));
}

void JsonRecordReader::fail(const Error& error) {
  if (status_.ok()) status_ = error;
}

void JsonRecordReader::text(std::string_view key, std::string& out) {
  const Json* value = present(key);
  if (value == nullptr) return;
  if (!value->is_string()) return typeError(key, *value, "string");
  out = value->get<std::string>();
}

void JsonRecordReader::boolean(std::string_view key, bool& out) {
  const Json* value = present(key);
  if (value == nullptr) return;
  if (!value->is_boolean()) return typeError(key, *value, "boolean");
  out = value->get<bool>();
}

void JsonRecordReader::realMap(std::string_view key, std::map<std::string, double>& out) {
  const Json* value = present(key);
  if (value == nullptr) return;
  if (!value->is_object()) return typeError(key, *value, "object");
  // Filled separately so that a bad entry leaves the caller's map untouched. Null is refused here
  // too: {"a": null} under key "m" fails as field "m.a".
  std::map<std::string, double> numbers;
  for (const auto& [name, number] : value->items()) {
    if (!number.is_number()) {
      return typeError(std::string(key) + "." + name, number, "number");
    }
    numbers[name] = number.get<double>();
  }
  out = std::move(numbers);
}

void JsonRecordReader::real(std::string_view key, double& out) {
  std::optional<double> read;
  // The optional stays empty for a missing, null or refused value alike, so the default in out
  // survives all three.
  optionalReal(key, read);
  if (read) out = *read;
}

void JsonRecordReader::integer(std::string_view key, std::int64_t& out) {
  std::optional<std::int64_t> read;
  optionalInteger(key, read);
  if (read) out = *read;
}

void JsonRecordReader::optionalReal(std::string_view key, std::optional<double>& out) {
  const Json* value = present(key);
  if (value == nullptr) return;
  double number = 0;
  if (!decodeArgument(*value, number)) return typeError(key, *value, "number");
  out = number;
}

void JsonRecordReader::optionalInteger(std::string_view key, std::optional<std::int64_t>& out) {
  const Json* value = present(key);
  if (value == nullptr) return;
  std::int64_t number = 0;
  if (!decodeArgument(*value, number)) return typeError(key, *value, "integer");
  out = number;
}

Json nullableJson(const std::optional<double>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json nullableJson(const std::optional<std::int64_t>& value) {
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace tb
