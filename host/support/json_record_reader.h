#pragma once
// Reading a record from a JSON object the way every record of the stores is read: fields
// matched as findField matches them (case-insensitive, the later key wins), unknown keys
// ignored, a missing key or null leaving the field at its default, a value of the wrong JSON
// type failing the whole record with "cannot decode <type> into field <key> of type <type>".
// An integer field takes a number of integral value (3.0) and refuses any other (2.5).
// Formats with stricter rules say so with JsonRecordRules.
// Thread safety: a reader belongs to one thread.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace tb {

// Stricter rules for formats that need them; the default is the rule every record of the
// stores follows.
struct JsonRecordRules {
  // A field the list names that is missing or null fails with "missing field <key>".
  bool everyFieldRequired = false;
  // A key no field matched fails with "unknown field <key>" (checked by finish()).
  bool unknownKeysRefused = false;
};

class JsonRecordReader {
 public:
  // `object` must outlive the reader. Its keys are indexed once, so reading a record with
  // many fields does not compare every key with every field.
  explicit JsonRecordReader(const Json& object, JsonRecordRules rules = {});

  void text(std::string_view key, std::string& out);
  // Read as text; only writing differs (JsonRecordWriter leaves an empty one out).
  void textOmittedWhenEmpty(std::string_view key, std::string& out) { text(key, out); }
  void boolean(std::string_view key, bool& out);
  void real(std::string_view key, double& out);
  void integer(std::string_view key, std::int64_t& out);
  void optionalReal(std::string_view key, std::optional<double>& out);
  void optionalInteger(std::string_view key, std::optional<std::int64_t>& out);

  // An object of numbers by name; a failure names the field "<key>.<name>".
  void realMap(std::string_view key, std::map<std::string, double>& out);

  // A nested object that must be an object; null or missing: left as it is.
  template <class T, class F>
  void object(std::string_view key, T& out, F read) {
    std::optional<T> read_;
    optionalObject(key, read_, read);
    if (read_) out = std::move(*read_);
  }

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

  // Applies the rules that need the whole field list (unknown keys); call once after the
  // last field.
  void finish();

  // The first failure, or success; and the key of the field whose value had the wrong type,
  // for formats that word that failure themselves (empty for other failures).
  const Status& status() const { return status_; }
  const std::string& wrongTypeKey() const { return wrongTypeKey_; }

 private:
  template <class T, class F>
  Result<T> decodeNested(const Json& value, F read) const;

  // The value under `key` when it is there and not null, and no earlier field failed.
  const Json* present(std::string_view key);
  void typeError(std::string_view key, const Json& value, std::string_view wanted);
  void fail(const Error& error);

  struct Field {
    const Json* value;
    bool matched = false;
  };
  const Json& object_;
  JsonRecordRules rules_;
  std::unordered_map<std::string, Field> fields_;  // folded key -> the last value
  Status status_;
  std::string wrongTypeKey_;
};

// `json` must be an object (null reads as the default record); `read` fills the record's
// fields from a JsonRecordReader.
// Nested records follow the same `rules`.
template <class T, class F>
Result<T> readJsonRecord(const Json& json, F read, JsonRecordRules rules = {}) {
  T record{};
  if (json.is_null()) return record;
  if (!json.is_object()) {
    return Error{"cannot decode " + std::string(json.type_name()) + " into an object"};
  }
  JsonRecordReader reader(json, rules);
  read(reader, record);
  reader.finish();
  if (!reader.status().ok()) return reader.status().error();
  return record;
}

template <class T, class F>
Result<T> JsonRecordReader::decodeNested(const Json& value, F read) const {
  if constexpr (std::is_invocable_v<F&, const Json&>) {
    return read(value);
  } else {
    return readJsonRecord<T>(value, read, rules_);
  }
}

// decodeArgument for a record read by `fromJson` (const Json&) -> Result<T>. The argument
// must be an object: null in place of a record is refused like any other wrong argument,
// since reading it as the empty record would let a save overwrite real data with nothing.
template <class T, class F>
bool decodeRecordArgument(const Json& in, T& out, F fromJson) {
  if (!in.is_object()) return false;
  auto decoded = fromJson(in);
  if (!decoded.ok()) return false;
  out = std::move(decoded).value();
  return true;
}

// Nullable numbers as the host writes them.
Json nullableJson(const std::optional<double>& value);
Json nullableJson(const std::optional<std::int64_t>& value);

}  // namespace tb
