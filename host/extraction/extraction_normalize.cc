/*
 * Turns loosely typed JSON text into text whose known keys hold the types a strict decoder
 * expects. The document and customer entry points parse with numbers kept as their literal
 * spelling, walk the known sections, repair each known key in place or remove it, then encode the
 * tree again. The literals must last until the keys have been visited, because a string key takes
 * over the spelling while a number key parses it. A known value that cannot be repaired costs its
 * key, not the whole answer.
 */
#include "extraction/extraction_normalize.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include <re2/re2.h>

#include "extraction/extraction_keys.h"
#include "support/text_trim.h"

namespace tb {

namespace {

constexpr std::string_view kPendingStatus = "待确认";

// The text of a number literal or a string; nullopt for every other value.
std::optional<std::string> numberText(const Json& value) {
  if (isJsonNumberLiteral(value)) return jsonNumberLiteral(value);
  if (value.is_string()) return value.get<std::string>();
  return std::nullopt;
}

// A decimal number as written ("+5", "5.", ".5", "-1e3", "inf"); nullopt when the whole
// text is not one, or when it lies beyond the range of a double (either way).
std::optional<double> parseDecimal(std::string_view text) {
  // std::from_chars accepts a leading minus but no plus, so one plus is taken off by hand. The
  // look at the next character keeps "+-5" and "++5" invalid; without it "+-5" would read as -5.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
    text.remove_prefix(1);
  }
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: the error code catches text without a number and values out of range,
  // the end pointer catches leftovers such as "5kg", where parsing stops after the 5.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Cuts toward zero (72.9 gives 72, -0.5 gives 0) and clamps at both ends, since casting a double
// outside the integer range is undefined. NaN fails both comparisons and would reach the cast, so
// the caller must rule it out first.
std::int64_t truncateToInteger(double value) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// The pattern has no anchors and no capturing group, so it can be searched for inside longer text
// and the number is the whole match.
const RE2& numberPattern() {
  static const RE2 pattern(R"([-+]?(?:\d+(?:\.\d*)?|\.\d+))");
  return pattern;
}

// For plain key names that share one kind. Only string and number have a branch here; another kind
// would leave the object unchanged.
template <class Keys>
void normalizeAll(Json& object, const Keys& keys, ValueKind kind) {
  for (std::string_view key : keys) {
    if (kind == ValueKind::string) normalizeStringValue(object, key);
    if (kind == ValueKind::number) normalizeNumberValue(object, key);
  }
}

void normalizeKeys(Json& object, std::span<const KeySpec> keys) {
  for (const KeySpec& key : keys) {
    switch (key.kind) {
      case ValueKind::string: normalizeStringValue(object, key.name); break;
      case ValueKind::number: normalizeNumberValue(object, key.name); break;
      case ValueKind::integer: normalizeIntegerValue(object, key.name); break;
      case ValueKind::concerns: normalizeConcernsValue(object, key.name); break;
    }
  }
}

// The value under `key` when `object` is an object that holds one; nullptr otherwise.
Json* member(Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto found = object.find(key);
  return found == object.end() ? nullptr : &found.value();
}

// The value under `key` becomes parse(its number text); without a text, or when parse
// gives nothing, the key is removed.
template <class Parse>
void replaceNumberText(Json& object, std::string_view key, Parse parse) {
  Json* value = member(object, key);
  if (value == nullptr) return;
  std::optional<std::string> text = numberText(*value);
  // A value without text and a failed parse both end as an empty replacement, so a single branch
  // below removes the key. `parse` gets only the text, not the object, so `value` still points at
  // the member afterwards.
  std::optional<Json> replacement = text ? parse(std::move(*text)) : std::nullopt;
  if (replacement) {
    *value = std::move(*replacement);
  } else {
    object.erase(object.find(key));
  }
}

bool isBlank(std::string_view text) { return trimSpace(text).empty(); }

// One element of a concerns list as a concern object, or nullopt when it is dropped.
std::optional<Json> normalizeConcern(Json element) {
  if (element.is_string()) {
    if (isBlank(element.get_ref<const std::string&>())) return std::nullopt;
    return Json::object({{"label", std::move(element)}, {"status", kPendingStatus}});
  }
  if (!element.is_object()) return std::nullopt;
  // Both calls must come before the reads below: afterwards each key holds a string or is gone,
  // which get_ref to a string requires. A label of 5 becomes "5"; a label of null is removed, and
  // the concern is dropped with it.
  normalizeStringValue(element, "label");
  normalizeStringValue(element, "status");
  const Json* label = member(element, "label");
  if (label == nullptr || isBlank(label->get_ref<const std::string&>())) return std::nullopt;
  const Json* status = member(element, "status");
  if (status == nullptr || isBlank(status->get_ref<const std::string&>())) {
    element["status"] = kPendingStatus;
  }
  return element;
}

// Decodes with literal numbers, lets `normalize` work on the root object, encodes again
// with every remaining literal read as the number it denotes.
template <class F>
Result<std::string> normalizeJson(std::string_view text, F normalize) {
  auto parsed = parseJsonStrict(text, JsonNumbers::literals);
  if (!parsed.ok()) return parsed.error();
  Json root = std::move(parsed).value();
  if (!root.is_object() && !root.is_null()) return Error{"expected a JSON object"};
  if (root.is_object()) normalize(root);
  // Numbers under keys that no normaliser visited are still literals here and have to become plain
  // numbers before encoding.
  resolveJsonNumberLiterals(root);
  return encodeJson(root);
}

void normalizeDocumentFields(Json& fields) {
  normalizeAll(fields, kDocumentStringKeys, ValueKind::string);
  normalizeAll(fields, kDocumentChargeKeys, ValueKind::number);
  for (std::string_view role : kPartyRoleKeys) {
    if (Json* party = member(fields, role); party && party->is_object()) {
      normalizeAll(*party, kPartyKeys, ValueKind::string);
    }
  }
  if (Json* items = member(fields, "items"); items && items->is_array()) {
    for (Json& item : *items) {
      if (item.is_object()) normalizeKeys(item, kItemKeys);
    }
  }
  if (Json* margin = member(fields, "margin"); margin && margin->is_object()) {
    normalizeAll(*margin, kMarginKeys, ValueKind::number);
  }
}

}  // namespace

std::string removeCodeFence(std::string_view content) {
  std::string_view text = trimSpace(content);
  // The longer fence is tried first, or "json" would stay at the front of the text. For an empty
  // block, "```json```", this line takes seven characters, the next takes the other fence as a
  // leading one, and the result is empty.
  if (text.size() >= 7 && text.starts_with("```json")) text.remove_prefix(7);
  if (text.size() >= 3 && text.starts_with("```")) text.remove_prefix(3);
  if (text.size() >= 3 && text.ends_with("```")) text.remove_suffix(3);
  return std::string(trimSpace(text));
}

void normalizeStringValue(Json& object, std::string_view key) {
  Json* value = member(object, key);
  if (value == nullptr || value->is_string()) return;
  if (isJsonNumberLiteral(*value)) {
    *value = jsonNumberLiteral(*value);
    return;
  }
  // null, true, false, lists and objects are not turned into text; their key goes.
  object.erase(object.find(key));
}

void normalizeNumberValue(Json& object, std::string_view key) {
  replaceNumberText(object, key, [](std::string text) -> std::optional<Json> {
    // Commas go before the search, or "1,250" would match only its "1". "USD 1,250.50 / pc"
    // becomes "USD 1250.50 / pc" and yields 1250.5.
    std::erase(text, ',');
    re2::StringPiece match;
    if (!numberPattern().Match(text, 0, text.size(), RE2::UNANCHORED, &match, 1)) {
      return std::nullopt;
    }
    std::optional<double> number = parseDecimal(std::string_view(match.data(), match.size()));
    return number ? std::optional<Json>(*number) : std::nullopt;
  });
}

// Stricter than the number version: apart from one final per cent sign and white space around the
// number, the whole text must be numeric. "75 %" gives 75, "72.9%" gives 72, and "about 75"
// removes the key.
void normalizeIntegerValue(Json& object, std::string_view key) {
  replaceNumberText(object, key, [](std::string text) -> std::optional<Json> {
    std::string_view rest = text;
    if (rest.ends_with('%')) rest.remove_suffix(1);
    std::optional<double> number = parseDecimal(trimSpace(rest));
    // std::from_chars reads "nan" as a valid double, which truncateToInteger cannot take. Infinity
    // may pass, because it is clamped there.
    if (!number || std::isnan(*number)) return std::nullopt;
    return Json(truncateToInteger(*number));
  });
}

void normalizeConcernsValue(Json& object, std::string_view key) {
  Json* value = member(object, key);
  if (value == nullptr) return;
  Json elements;
  if (value->is_array()) {
    elements = std::move(*value);
  } else if (value->is_object() || value->is_string()) {
    // A lone object or string becomes a list of one, so both shapes go through the same loop
    // below.
    elements = Json::array({std::move(*value)});
  } else {
    object.erase(object.find(key));  // null, a number, true or false
    return;
  }
  // Built afresh because elements can be dropped. When none survives, the key keeps an empty list
  // instead of being removed.
  Json concerns = Json::array();
  for (Json& element : elements) {
    if (std::optional<Json> concern = normalizeConcern(std::move(element))) {
      concerns.push_back(std::move(*concern));
    }
  }
  *member(object, key) = std::move(concerns);
}

Result<std::string> normalizeDocumentJson(std::string_view text) {
  return normalizeJson(text, [](Json& root) {
    if (Json* fields = member(root, "fields"); fields && fields->is_object()) {
      normalizeDocumentFields(*fields);
    }
  });
}

// The three sections are repaired independently: one that is absent or not an object is skipped
// and the others still get their turn.
Result<std::string> normalizeCustomerJson(std::string_view text) {
  return normalizeJson(text, [](Json& root) {
    if (Json* fields = member(root, "fields"); fields && fields->is_object()) {
      normalizeKeys(*fields, kCustomerFieldKeys);
    }
    if (Json* communication = member(root, "communication");
        communication && communication->is_object()) {
      normalizeAll(*communication, kCommunicationKeys, ValueKind::string);
    }
    if (Json* analysis = member(root, "analysis"); analysis && analysis->is_object()) {
      normalizeKeys(*analysis, kAnalysisKeys);
    }
  });
}

}  // namespace tb
