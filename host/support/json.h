#pragma once
// JSON as the host writes and reads it.
//
// Writing: compact, keys in insertion order (records build their objects in declared order),
// "<", ">" and "&" inside strings as \u003c \u003e \u0026, invalid UTF-8 replaced by U+FFFD,
// numbers in the shortest text that reads back to the same value.
//
// Strict reading: objects keep the LAST occurrence of a duplicated key, placed where that
// last occurrence stood, so that iterating an object visits keys in the order a streaming
// decoder would assign them. Field look-up prefers an exact key match but accepts one that
// differs only in letter case; the later key wins.
// Thread safety: pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.h"

namespace tb {

using Json = nlohmann::ordered_json;

std::string encodeJson(const Json& value);

// A list that may be absent: absent encodes as null, empty as [].
template <class T>
using OptionalList = std::optional<std::vector<T>>;

// `list` as a JSON array of toJsonFn(item), or null when absent.
template <class T, class F>
Json listToJson(const OptionalList<T>& list, F toJsonFn) {
  if (!list.has_value()) return Json(nullptr);
  Json array = Json::array();
  for (const auto& item : *list) array.push_back(toJsonFn(item));
  return array;
}

// How the reader keeps numbers. `values`: as the library's numbers. `literals`: each number
// as the exact text written in the input, held as a number literal (below), for readers that
// must see "1.50" or "-0" as written before deciding what the value means.
enum class JsonNumbers { values, literals };

// A number literal is a binary value with subtype kJsonNumberLiteralSubtype carrying the
// literal's bytes. JSON text never yields a binary value, so a literal cannot be mistaken
// for a string or a number; encodeJson writes any binary value as null, so literals must be
// resolved (resolveJsonNumberLiterals) before encoding.
inline constexpr std::uint8_t kJsonNumberLiteralSubtype = 0x4e;
Json makeJsonNumberLiteral(std::string_view literal);
bool isJsonNumberLiteral(const Json& value);
// The literal's text; empty when `value` is not a number literal.
std::string jsonNumberLiteral(const Json& value);
// Replaces every number literal inside `value` by the library number it denotes (as the
// `values` mode would have read it).
void resolveJsonNumberLiterals(Json& value);

// Parses exactly one JSON value from the start of `text` (leading white space allowed).
// Nesting deeper than 10000 arrays or objects fails with "exceeded max depth".
// On success also reports where the value ended.
struct ParsedJsonPrefix {
  Json value;
  std::size_t end = 0;  // offset just past the value
};
Result<ParsedJsonPrefix> parseJsonPrefix(std::string_view text,
                                         JsonNumbers numbers = JsonNumbers::values);

// What follows the first value of a document.
enum class JsonTrailing {
  none,       // only white space
  value,      // another complete JSON value
  malformed,  // something that is not JSON; see JsonDocument::trailingError
};

struct JsonDocument {
  Json value;
  JsonTrailing trailing = JsonTrailing::none;
  Error trailingError;  // set when trailing == malformed
};

// Parses the first value; the error is the parse error of that value. The caller decides
// how to treat trailing content.
Result<JsonDocument> parseJsonDocument(std::string_view text,
                                       JsonNumbers numbers = JsonNumbers::values);

// Convenience: one value and nothing but white space after it. Errors:
// "<cause>", "trailing JSON value", "trailing data: <cause>".
Result<Json> parseJsonStrict(std::string_view text, JsonNumbers numbers = JsonNumbers::values);

// The value stored under `name` in `object`, matched exactly or case-insensitively
// (ASCII and simple Unicode case folding); the later key wins. nullptr when absent or when
// `object` is not an object.
const Json* findField(const Json& object, std::string_view name);

// Keys of `object` that match none of `fields` (case-insensitively), in order.
std::vector<std::string> unknownFields(const Json& object, const std::vector<std::string_view>& fields);

// Appends to `out` the JSON string literal of `text` with the escapes above (no copy of
// the rest of the writer's rules needed by callers that stream).
void appendJsonString(std::string& out, std::string_view text);

}  // namespace tb
