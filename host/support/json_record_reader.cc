#include "support/json_record_reader.h"

#include "support/errors.h"
#include "support/json_decoders.h"
#include "support/utf8.h"

namespace tb {

JsonRecordReader::JsonRecordReader(const Json& object) {
  if (!object.is_object()) return;
  for (const auto& [key, value] : object.items()) fields_[foldedKey(key)] = &value;
}

const Json* JsonRecordReader::present(std::string_view key) const {
  if (!status_.ok()) return nullptr;
  auto field = fields_.find(foldedKey(key));
  if (field == fields_.end() || field->second->is_null()) return nullptr;
  return field->second;
}

void JsonRecordReader::typeError(std::string_view key, const Json& value, std::string_view wanted) {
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

void JsonRecordReader::real(std::string_view key, double& out) {
  std::optional<double> read;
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
