#include "support/json.h"

#include <cmath>
#include <unordered_map>

#include "support/json_numbers.h"
#include "support/real_text.h"
#include "support/utf8.h"

namespace tb {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned value) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(value >> shift) & 0xf];
}

// An ASCII character that JSON text must not carry as it is (or that we keep out of HTML).
void appendEscaped(std::string& out, unsigned char c) {
  using namespace std::string_view_literals;
  switch (c) {
    case '"': out += "\\\""sv; return;
    case '\\': out += "\\\\"sv; return;
    case '\n': out += "\\n"sv; return;
    case '\r': out += "\\r"sv; return;
    case '\t': out += "\\t"sv; return;
    default: appendUnicodeEscape(out, c);
  }
}

void appendNumber(std::string& out, const Json& value) {
  if (value.is_number_unsigned()) {
    out += std::to_string(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    appendJsonNumber(out, value.get<std::int64_t>());
  } else {
    appendJsonNumber(out, value.get<double>());
  }
}

void appendValue(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, key);
        out += ':';
        appendValue(out, item);
      }
      out += '}';
      return;
    }
    case Json::value_t::array: {
      out += '[';
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out += ',';
        appendValue(out, value[i]);
      }
      out += ']';
      return;
    }
    case Json::value_t::string: appendJsonString(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: appendNumber(out, value); return;
    default: out += "null"; return;  // null, binary, discarded
  }
}

// About the length of the value's text: exact for strings that need no escaping, a typical
// width for numbers and literals.
std::size_t unescapedSize(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      std::size_t size = 2;
      for (const auto& [key, item] : value.items()) size += key.size() + 4 + unescapedSize(item);
      return size;
    }
    case Json::value_t::array: {
      std::size_t size = 2;
      for (const auto& item : value) size += 1 + unescapedSize(item);
      return size;
    }
    case Json::value_t::string: return value.get_ref<const std::string&>().size() + 2;
    default: return 8;
  }
}

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isJsonSpace(text[pos])) ++pos;
  return pos;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isDigit(text[pos])) ++pos;
  return pos;
}

std::size_t skipString(std::string_view text, std::size_t pos) {
  for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
    if (text[pos] == '\\') ++pos;
  }
  return pos + 1;
}

std::size_t skipNumber(std::string_view text, std::size_t pos) {
  if (text[pos] == '-') ++pos;
  pos = text[pos] == '0' ? pos + 1 : skipDigits(text, pos);
  if (pos + 1 < text.size() && text[pos] == '.' && isDigit(text[pos + 1]))
    pos = skipDigits(text, pos + 1);
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    pos = skipDigits(text, pos);
  }
  return pos;
}

// Offset just past the value starting at `pos`, which the parser has already accepted.
std::size_t endOfValue(std::string_view text, std::size_t pos) {
  char c = text[pos];
  if (c == '"') return skipString(text, pos);
  if (c == 't' || c == 'n') return pos + 4;
  if (c == 'f') return pos + 5;
  if (c != '{' && c != '[') return skipNumber(text, pos);
  int depth = 0;
  for (; pos < text.size(); ++pos) {
    c = text[pos];
    if (c == '"') {
      pos = skipString(text, pos) - 1;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && --depth == 0) {
      return pos + 1;
    }
  }
  return pos;
}

std::string withoutExceptionPrefix(const std::string& what) {
  // "[json.exception.parse_error.101] parse error at ..." → "parse error at ..."
  if (!what.starts_with("[json.exception.")) return what;
  std::size_t close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

// Builds the value like the default parser, except that a repeated object key drops the
// earlier entry so the later value sits at the later position.
// In `literals` mode numbers are placed as literals: the library hands floats over with
// their text; integers are written in canonical form except "-0", which is the only literal
// the library reports as a signed zero (a plain "0" arrives as unsigned).
class StrictBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit StrictBuilder(JsonNumbers numbers) : literals_(numbers == JsonNumbers::literals) {}

  bool null() override { return place(Json(nullptr)); }
  bool boolean(bool v) override { return place(Json(v)); }
  bool number_integer(number_integer_t v) override {
    if (!literals_) return place(Json(v));
    return place(makeJsonNumberLiteral(v == 0 ? std::string("-0") : std::to_string(v)));
  }
  bool number_unsigned(number_unsigned_t v) override {
    return place(literals_ ? makeJsonNumberLiteral(std::to_string(v)) : Json(v));
  }
  bool number_float(number_float_t v, const string_t& text) override {
    return place(literals_ ? makeJsonNumberLiteral(text) : Json(v));
  }
  bool string(string_t& v) override { return place(Json(std::move(v))); }
  bool binary(binary_t& v) override { return place(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return open(Json::object()); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    error_ = Error{withoutExceptionPrefix(e.what())};
    return false;
  }

  Json& root() { return root_; }
  const std::optional<Error>& error() const { return error_; }

 private:
  using Members = Json::object_t::Container;

  // A container being filled. For objects, where each key sits, and which entries a later
  // repetition of their key has superseded: the library's own key look-up is linear, which
  // makes objects with many keys quadratic to build.
  struct OpenContainer {
    Json* value;
    std::unordered_map<std::string, std::size_t> positions;
    std::vector<bool> superseded;
    std::size_t supersededCount = 0;
  };

  Json* insert(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    OpenContainer& parent = open_.back();
    if (parent.value->is_array()) {
      parent.value->push_back(std::move(value));
      return &parent.value->back();
    }
    Members& members = parent.value->get_ref<Json::object_t&>();
    auto [position, added] = parent.positions.try_emplace(key_, members.size());
    if (!added) {
      parent.superseded[position->second] = true;
      ++parent.supersededCount;
      position->second = members.size();
    }
    members.emplace_back(key_, std::move(value));
    parent.superseded.push_back(false);
    return &members.back().second;
  }
  bool place(Json value) {
    insert(std::move(value));
    return true;
  }
  bool open(Json container) {
    // Bounds the recursion of whoever walks the value later (encoding, destruction).
    if (open_.size() >= kMaxDepth) {
      error_ = Error{"exceeded max depth"};
      return false;
    }
    Json* value = insert(std::move(container));
    open_.push_back(OpenContainer{value, {}, {}, 0});
    return true;
  }
  bool close() {
    OpenContainer& container = open_.back();
    if (container.supersededCount > 0) dropSuperseded(container);
    open_.pop_back();
    return true;
  }
  static void dropSuperseded(OpenContainer& container) {
    Members& members = container.value->get_ref<Json::object_t&>();
    Members kept;
    kept.reserve(members.size() - container.supersededCount);
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (!container.superseded[i]) kept.emplace_back(members[i].first, std::move(members[i].second));
    }
    members = std::move(kept);
  }

  static constexpr std::size_t kMaxDepth = 10000;

  bool literals_;
  Json root_;
  std::vector<OpenContainer> open_;  // innermost last
  std::string key_;
  std::optional<Error> error_;
};

}  // namespace

std::string encodeJson(const Json& value) {
  std::string out;
  // Sized once up front: growing a text of many megabytes by doubling copies it again and
  // again, each time into fresh memory.
  std::size_t estimate = unescapedSize(value);
  out.reserve(estimate + estimate / 8);
  appendValue(out, value);
  return out;
}

void appendJsonNumber(std::string& out, double value) {
  // Not representable in JSON; null keeps the document readable.
  out += std::isfinite(value) ? formatShortestReal(value, -6, 21, 1) : "null";
}

void appendJsonNumber(std::string& out, std::int64_t value) { out += std::to_string(value); }

void appendJsonString(std::string& out, std::string_view text) {
  out += '"';
  // Runs of bytes written as they are go out in one append: lists carry megabytes of payload.
  std::size_t verbatim = 0;
  std::size_t i = 0;
  auto flush = [&] { out.append(text.data() + verbatim, i - verbatim); };
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      char32_t c = 0;
      if (std::size_t length = decodeUtf8(text, i, c); length != 0) {
        i += length;
        continue;
      }
      flush();
      out += "\xEF\xBF\xBD";  // U+FFFD for each byte that is not valid UTF-8
    } else if (byte >= 0x20 && byte != '"' && byte != '\\' && byte != '<' && byte != '>' &&
               byte != '&') {
      ++i;
      continue;
    } else {
      flush();
      appendEscaped(out, byte);
    }
    verbatim = ++i;
  }
  flush();
  out += '"';
}

Json makeJsonNumberLiteral(std::string_view literal) {
  return Json::binary(Json::binary_t::container_type(literal.begin(), literal.end()),
                      kJsonNumberLiteralSubtype);
}

bool isJsonNumberLiteral(const Json& value) {
  if (!value.is_binary()) return false;
  const Json::binary_t& bytes = value.get_binary();
  return bytes.has_subtype() && bytes.subtype() == kJsonNumberLiteralSubtype;
}

std::string jsonNumberLiteral(const Json& value) {
  if (!isJsonNumberLiteral(value)) return {};
  const Json::binary_t& bytes = value.get_binary();
  return std::string(bytes.begin(), bytes.end());
}

void resolveJsonNumberLiterals(Json& value) {
  if (isJsonNumberLiteral(value)) {
    // The literal came from the parser, so it reads back; anything else becomes null.
    auto number = parseJsonStrict(jsonNumberLiteral(value));
    value = number.ok() ? std::move(number).value() : Json(nullptr);
    return;
  }
  if (value.is_structured()) {
    for (Json& item : value) resolveJsonNumberLiterals(item);
  }
}

Result<ParsedJsonPrefix> parseJsonPrefix(std::string_view text, JsonNumbers numbers) {
  StrictBuilder builder(numbers);
  bool ok =
      Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                      /*strict=*/false);
  if (!ok) {
    return builder.error().value_or(Error{"parse error"});
  }
  std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // the parser skips a BOM
  start = skipSpace(text, start);
  return ParsedJsonPrefix{std::move(builder.root()), endOfValue(text, start)};
}

Result<JsonDocument> parseJsonDocument(std::string_view text, JsonNumbers numbers) {
  auto first = parseJsonPrefix(text, numbers);
  if (!first.ok()) return first.error();
  JsonDocument document;
  document.value = std::move(first->value);
  std::string_view rest = text.substr(first->end);
  if (skipSpace(rest, 0) == rest.size()) return document;
  auto second = parseJsonPrefix(rest, numbers);
  if (second.ok()) {
    document.trailing = JsonTrailing::value;
  } else {
    document.trailing = JsonTrailing::malformed;
    document.trailingError = second.error();
  }
  return document;
}

Result<Json> parseJsonStrict(std::string_view text, JsonNumbers numbers) {
  auto document = parseJsonDocument(text, numbers);
  if (!document.ok()) return document.error();
  switch (document->trailing) {
    case JsonTrailing::none: return std::move(document->value);
    case JsonTrailing::value: return Error{"trailing JSON value"};
    case JsonTrailing::malformed: return Error{"trailing data: " + document->trailingError.message};
  }
  return Error{"trailing data"};
}

const Json* findField(const Json& object, std::string_view name) {
  if (!object.is_object()) return nullptr;
  const Json* found = nullptr;
  for (const auto& [key, value] : object.items()) {
    if (key == name || equalFold(key, name)) found = &value;
  }
  return found;
}

std::vector<std::string> unknownFields(const Json& object,
                                       const std::vector<std::string_view>& fields) {
  std::vector<std::string> unknown;
  if (!object.is_object()) return unknown;
  for (const auto& [key, value] : object.items()) {
    bool known = false;
    for (auto field : fields) known = known || equalFold(key, field);
    if (!known) unknown.push_back(key);
  }
  return unknown;
}

}  // namespace tb
