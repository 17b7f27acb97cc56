/*
 * Reduces decoded answers to what the rest of the program accepts. Document fields are copied key
 * by key into a new object, so an unknown key or a value of the wrong type simply does not arrive.
 * Customer records are changed in place instead: texts are trimmed, probabilities limited, and
 * three fields held to fixed vocabularies. Nothing here reports an error; what does not fit is
 * dropped, cut or replaced.
 */
#include "extraction/extraction_sanitize.h"

#include <algorithm>
#include <array>
#include <span>

#include "extraction/extraction_keys.h"
#include "support/text_trim.h"

namespace tb {

namespace {

bool contains(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Every kind other than string is tested as a number, so an integer key also keeps a fraction such
// as 2.5, and a list would not survive under any kind.
bool hasKind(const Json& value, ValueKind kind) {
  return kind == ValueKind::string ? value.is_string() : value.is_number();
}

// `object` reduced to the keys of `keys` whose values have the key's kind.
Json keepTyped(const Json& object, std::span<const KeySpec> keys) {
  Json out = Json::object();
  for (const auto& member : object.items()) {
    const std::string& key = member.key();
    auto spec = std::find_if(keys.begin(), keys.end(),
                             [&key](const KeySpec& k) { return k.name == key; });
    if (spec != keys.end() && hasKind(member.value(), spec->kind)) out[key] = member.value();
  }
  return out;
}

// Gives plain names of one shared kind a KeySpec each, so that the filter above does the work for
// them too.
template <std::size_t N>
Json keepTyped(const Json& object, const std::array<std::string_view, N>& names, ValueKind kind) {
  std::array<KeySpec, N> keys;
  for (std::size_t i = 0; i < N; ++i) keys[i] = {names[i], kind};
  return keepTyped(object, keys);
}

Json sanitizeItems(const Json& items) {
  Json out = Json::array();
  for (const Json& item : items) {
    // Elements that are not objects vanish, and later items move up. An object without any allowed
    // key stays as an empty item.
    if (item.is_object()) out.push_back(keepTyped(item, kItemKeys));
  }
  return out;
}

void trimInPlace(std::string& text) { text = std::string(trimSpace(text)); }

void upperAscii(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Zero and below become "no value" and anything above 100 becomes 100: 0 is reset, 1 stays, 150
// gives 100.
void limitProbability(std::optional<std::int64_t>& value) {
  if (!value) return;
  if (*value <= 0) {
    value.reset();
  } else if (*value > 100) {
    value = 100;
  }
}

// An empty value stays empty; the fallback replaces only text outside the list. The comparison is
// exact, so a listed word with a space before it also falls back.
void keepAllowed(std::string& value, std::span<const std::string_view> allowed,
                 std::string_view fallback) {
  if (!value.empty() && !contains(allowed, value)) value = std::string(fallback);
}

// The first word of each of these three lists is also the fallback passed to keepAllowed below.
constexpr std::array<std::string_view, 7> kStages = {"待分析", "需求确认", "已报价", "样品阶段",
                                                     "价格谈判", "待付款", "已成交"};
constexpr std::array<std::string_view, 5> kPriorities = {"待安排", "正常跟进", "今日处理",
                                                         "立即推进", "已逾期"};
constexpr std::array<std::string_view, 4> kRiskLevels = {"待分析", "低", "中", "高"};
constexpr std::size_t kMaxConcerns = 8;

}  // namespace

Json sanitizeDocumentFields(const Json& fields) {
  Json out = Json::object();
  if (!fields.is_object()) return out;
  for (const auto& [key, value] : fields.items()) {
    if (contains(kDocumentStringKeys, key)) {
      if (value.is_string()) out[key] = value;
    } else if (contains(kDocumentChargeKeys, key)) {
      if (value.is_number()) out[key] = value;
    } else if (contains(kPartyRoleKeys, key)) {
      // A party that is an object keeps its key even when nothing inside survives, and then
      // arrives as {}.
      if (value.is_object()) out[key] = keepTyped(value, kPartyKeys, ValueKind::string);
    } else if (key == "items") {
      if (value.is_array()) out[key] = sanitizeItems(value);
    } else if (key == "margin") {
      if (value.is_object()) out[key] = keepTyped(value, kMarginKeys, ValueKind::number);
    }
  }
  return out;
}

void sanitizeCustomerResult(CustomerRecognitionResult& result) {
  CustomerRecognitionFields& f = result.fields;
  // Every text except the three vocabulary values, which are compared as they are.
  for (const CustomerTextMember& text : kCustomerTextMembers) {
    if (text.key != "stage" && text.key != "followUpPriority" && text.key != "riskLevel") {
      trimInPlace(f.*text.member);
    }
  }
  upperAscii(f.currency);
  limitProbability(f.dealProbability);
  limitProbability(f.repurchaseProbability);
  limitProbability(result.analysis.dealProbability);
  keepAllowed(f.stage, kStages, "待分析");
  keepAllowed(f.followUpPriority, kPriorities, "待安排");
  keepAllowed(f.riskLevel, kRiskLevels, "待分析");
  if (f.concerns) {
    // Keeps the first eight in their given order. An absent list stays absent, which is different
    // from an empty one.
    if (f.concerns->size() > kMaxConcerns) f.concerns->resize(kMaxConcerns);
    for (RecognizedConcern& concern : *f.concerns) {
      trimInPlace(concern.label);
      trimInPlace(concern.status);
    }
  }
  for (std::string* text : {&result.communication.occurredAt, &result.communication.channel,
                            &result.communication.title, &result.communication.summary,
                            &result.analysis.title, &result.analysis.summary}) {
    trimInPlace(*text);
  }
}

}  // namespace tb
