#pragma once
// Reading a record from a JSON object the way every record of the stores is read: fields
// matched as findField matches them (case-insensitive, the later key wins), unknown keys
// ignored, a
// missing key or null leaving the field at its default, a value of the wrong JSON type
// failing the whole record with "cannot decode <type> into field <key> of type <type>".
// Thread safety: a reader belongs to one thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace tb {

class JsonRecordReader {
 public:
  // `object` must outlive the reader. Its keys are indexed once, so reading a record with
  // many fields does not compare every key with every field.
  explicit JsonRecordReader(const Json& object);

  void text(std::string_view key, std::string& out);
  // Read as text; only writing differs (JsonRecordWriter leaves an empty one out).
  void textOmittedWhenEmpty(std::string_view key, std::string& out) { text(key, out); }
  void real(std::string_view key, double& out);
  void integer(std::string_view key, std::int64_t& out);
  void optionalReal(std::string_view key, std::optional<double>& out);
  void optionalInteger(std::string_view key, std::optional<std::int64_t>& out);

  // A nested object read with `read`: either decode(const Json&) -> Result<T>, or
  // fields(JsonRecordReader&, T&) as readJsonRecord takes it. Null or missing: absent.
  template <class T, class F>
  void optionalObject(std::string_view key, std::optional<T>& out, F read) {
    const Json* value = present(key);
    if (value == nullptr) return;
    auto decoded = decodeNested<T>(*value, read);
    if (!decoded.ok()) return fail(decoded.error());
    out = std::move(decoded).value();
  }

  // A list of nested records, each read as optionalObject reads; null or missing: absent
  // (not empty).
  template <class T, class F>
  void list(std::string_view key, OptionalList<T>& out, F read) {
    const Json* value = present(key);
    if (value == nullptr) return;
    if (!value->is_array()) return typeError(key, *value, "array");
    std::vector<T> items;
    items.reserve(value->size());
    for (const Json& item : *value) {
      auto decoded = decodeNested<T>(item, read);
      if (!decoded.ok()) return fail(decoded.error());
      items.push_back(std::move(decoded).value());
    }
    out = std::move(items);
  }

  // The first failure, or success.
  const Status& status() const { return status_; }

 private:
  template <class T, class F>
  static Result<T> decodeNested(const Json& value, F read);

  // The value under `key` when it is there and not null, and no earlier field failed.
  const Json* present(std::string_view key) const;
  void typeError(std::string_view key, const Json& value, std::string_view wanted);
  void fail(const Error& error);

  std::unordered_map<std::string, const Json*> fields_;  // folded key -> the last value
  Status status_;
};

// `json` must be an object (null reads as the default record); `read` fills the record's
// fields from a JsonRecordReader.
template <class T, class F>
Result<T> readJsonRecord(const Json& json, F read) {
  T record{};
  if (json.is_null()) return record;
  if (!json.is_object()) {
    return Error{"cannot decode " + std::string(json.type_name()) + " into an object"};
  }
  JsonRecordReader reader(json);
  read(reader, record);
  if (!reader.status().ok()) return reader.status().error();
  return record;
}

template <class T, class F>
Result<T> JsonRecordReader::decodeNested(const Json& value, F read) {
  if constexpr (std::is_invocable_v<F&, const Json&>) {
    return read(value);
  } else {
    return readJsonRecord<T>(value, read);
  }
}

// decodeArgument for a record read by `fromJson` (const Json&) -> Result<T>.
template <class T, class F>
bool decodeRecordArgument(const Json& in, T& out, F fromJson) {
  auto decoded = fromJson(in);
  if (!decoded.ok()) return false;
  out = std::move(decoded).value();
  return true;
}

// Nullable numbers as the host writes them.
Json nullableJson(const std::optional<double>& value);
Json nullableJson(const std::optional<std::int64_t>& value);

}  // namespace tb
