/*
 * Appends a record to the caller's string as JSON text. Each field method first calls name(),
 * which writes the separating comma, the key and the colon, and then appends exactly one value.
 * The first_ flag is what keeps commas right across calls.
 */
#include "support/json_record_writer.h"

#include "support/json_numbers.h"

namespace tb {

void JsonRecordWriter::name(std::string_view key) {
  if (!first_) out_ += ',';
  first_ = false;
  appendJsonString(out_, key);
  out_ += ':';
}

void JsonRecordWriter::text(std::string_view key, const std::string& value) {
  name(key);
  appendJsonString(out_, value);
}

void JsonRecordWriter::textOmittedWhenEmpty(std::string_view key, const std::string& value) {
  // Skipping name() as well leaves first_ unchanged, so an omitted field adds no stray comma.
  if (!value.empty()) text(key, value);
}

void JsonRecordWriter::boolean(std::string_view key, bool value) {
  name(key);
  out_ += value ? "true" : "false";
}

void JsonRecordWriter::realMap(std::string_view key, const std::map<std::string, double>& value) {
  name(key);
  out_ += '{';
  // A separate flag, because first_ tracks the fields of the enclosing record. An empty map gives
  // "{}".
  bool first = true;
  for (const auto& [entry, number] : value) {
    if (!first) out_ += ',';
    first = false;
    appendJsonString(out_, entry);
    out_ += ':';
    appendJsonNumber(out_, number);
  }
  out_ += '}';
}

void JsonRecordWriter::real(std::string_view key, double value) {
  name(key);
  appendJsonNumber(out_, value);
}

void JsonRecordWriter::integer(std::string_view key, std::int64_t value) {
  name(key);
  appendJsonNumber(out_, value);
}

void JsonRecordWriter::optionalReal(std::string_view key, const std::optional<double>& value) {
  // Hands over before name() is called here; otherwise the key would be written twice.
  if (value) return real(key, *value);
  name(key);
  out_ += "null";
}

void JsonRecordWriter::optionalInteger(std::string_view key,
                                       const std::optional<std::int64_t>& value) {
  if (value) return integer(key, *value);
  name(key);
  out_ += "null";
}

}  // namespace tb
