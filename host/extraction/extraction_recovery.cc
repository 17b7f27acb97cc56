/*
 * Searches pasted text for labelled lines and trade patterns and uses the hits to complete a
 * recognised answer. One path works on the JSON fields of a document, the other on a typed
 * customer record, and both draw on one shared set of compiled patterns. Recovered values mostly
 * land where the answer has none, but the buyer's company can be replaced, a unit respelled and a
 * document number removed. In the document path the order of steps matters: the document number is
 * filled before the reference step, which may erase it again.
 */
#include "extraction/extraction_recovery.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <vector>

#include <re2/re2.h>

#include "support/text_trim.h"
#include "support/utf8.h"

namespace tb {

namespace {

// firstMatch hands back groups 1 and 2 only, so any further parentheses in a pattern must be
// non-capturing. With (?m) the anchors ^ and $ work on each line; without it ^ stands for the
// start of the whole input.
struct Patterns {
  // Group 1 is the label and group 2 the number, which needs at least three characters. "RFQ:
  // 2024-001" gives "RFQ" and "2024-001".
  RE2 reference{
      R"((?i)\b(RFQ|PO(?:\s+(?:NO\.?|NUMBER))?|REFERENCE|REF)\s*[:#-]?\s*([A-Z0-9][A-Z0-9/_-]{2,}))"};
  // The place has to follow the term on the same line and runs to three words at most: "CIF Port
  // Klang" gives "CIF" and "Port Klang".
  RE2 tradeLocation{
      R"((?i)\b(EXW|FCA|FAS|FOB|CFR|CIF|CPT|CIP|DAP|DPU|DDP)[\t ]+([\p{Lu}][\p{L}'-]*(?:[\t ]+[\p{Lu}][\p{L}'-]*){0,2}))"};
  RE2 companyLine{
      R"((?im)^[\t ]*(?:company|company name|公司|公司名称|客户公司)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  RE2 contactLine{R"((?im)^[\t ]*(?:contact|contact name|联系人)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  RE2 emailLine{R"((?im)^[\t ]*(?:email|e-mail|邮箱)[\t ]*[:：=][\t ]*([^\s\r\n]+)[\t ]*$)"};
  RE2 phoneLine{
      R"((?im)^[\t ]*(?:phone|tel|telephone|电话|手机)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  RE2 productLine{
      R"((?im)^[\t ]*(?:product|product name|产品|产品名称)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  RE2 currencyLine{R"((?im)^[\t ]*(?:currency|币种|货币)[\t ]*[:：=][\t ]*([A-Za-z]{3})[\t ]*$)"};
  RE2 tradeTermLine{
      R"((?im)^[\t ]*(?:trade term|incoterm|贸易条款)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  RE2 squareMetreLine{
      R"((?im)^[\t ]*(?:quantity|qty|数量)[\t ]*[:：=][\t ]*([0-9][0-9,]*(?:\.[0-9]+)?)[\t ]*(平方米|m2|m²|sqm)[\t ]*$)"};
  RE2 documentNumberLine{
      R"((?im)^[\t ]*(?:(?:quotation|quote|invoice|pi|contract|packing[\t ]*list|document)[\t ]*(?:no\.?|number|#)|报价单号|发票号|合同号|装箱单号|单据编号)[\t ]*[:：=]?[\t ]*([A-Za-z0-9][A-Za-z0-9/_-]{2,})[\t ]*$)"};
  RE2 buyerLine{R"((?im)^[\t ]*(?:buyer|买方)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  RE2 customerLine{R"((?im)^[\t ]*(?:customer|客户公司)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  RE2 buyerEmailLine{
      R"((?im)^[\t ]*(?:buyer[\t ]+email|customer[\t ]+email|买方邮箱|客户邮箱)[\t ]*[:：=][\t ]*([^\s\r\n]+)[\t ]*$)"};
  RE2 buyerPhoneLine{
      R"((?im)^[\t ]*(?:buyer[\t ]+(?:phone|tel)|customer[\t ]+(?:phone|tel)|买方电话|客户电话)[\t ]*[:：=][\t ]*([^\r\n]+?)[\t ]*$)"};
  // Finds a company named in running text: "buyer Acme Trading Ltd, Dubai" gives "Acme Trading
  // Ltd". The name must end in one of the listed legal forms, followed by a comma, a semicolon or
  // a line break.
  RE2 inlineBuyerCompany{
      R"((?i)\b(?:customer|buyer)[\t ]+([A-Z][A-Za-z0-9 .&'-]{1,80}?(?:LLC|LTD|LIMITED|INC|CORP(?:ORATION)?|GROUP|GMBH|SARL|SAS|BV|AB|PTY[\t ]+LTD))[\t ]*[,;\r\n])"};
  // The closing \b stops a legal form from matching inside a word. In "Princeton Tools GmbH" the
  // "inc" of the first word is passed over and the match runs on to "GmbH".
  RE2 companyWithLegalForm{
      R"((?i)^[\t ]*([A-Z][A-Za-z0-9 .&'-]{1,80}?(?:LLC|LTD|LIMITED|INC|CORP(?:ORATION)?|GROUP|GMBH|SARL|SAS|BV|AB|PTY[\t ]+LTD))\b)"};
  RE2 skuLine{
      R"((?im)^[\t ]*(?:sku|model|model no\.?|item code|货号|型号)[\t ]*[:：=][\t ]*([^\s\r\n]+)[\t ]*$)"};
  // Unlike squareMetreLine this has no label and no (?m), so the whole value must be one area:
  // "1,200 m2" matches, "1,200 m2 per month" does not.
  RE2 squareMetreValue{R"((?i)^[\t ]*([0-9][0-9,]*(?:\.[0-9]+)?)[\t ]*(平方米|m2|m²|sqm)[\t ]*$)"};
};

// Compiling is costly, so it happens once, on the first call; the language guarantees a single
// initialisation of the static even when threads call at the same time.
const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

// The first match's groups 1 and 2 (empty when the group took no part); nullopt without a
// match.
struct Groups {
  std::string_view first, second;
};
// The returned views point into `text`, which must outlive them. A pattern with a single group
// leaves `second` empty.
std::optional<Groups> firstMatch(const RE2& pattern, std::string_view text) {
  std::array<re2::StringPiece, 3> groups;
  const int count = std::min(pattern.NumberOfCapturingGroups() + 1, 3);
  if (!pattern.Match(re2::StringPiece(text.data(), text.size()), 0, text.size(),
                     RE2::UNANCHORED, groups.data(), count)) {
    return std::nullopt;
  }
  auto view = [](re2::StringPiece piece) { return std::string_view(piece.data(), piece.size()); };
  return Groups{view(groups[1]), view(groups[2])};
}

// Group 1 of the first match, trimmed; empty without a match.
std::string lineValue(const RE2& pattern, std::string_view text) {
  std::optional<Groups> match = firstMatch(pattern, text);
  return match ? std::string(trimSpace(match->first)) : std::string();
}

std::string_view stringAt(const Json& object, std::string_view key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return {};
  return found->get_ref<const std::string&>();
}

// Absent, not a string, or blank.
bool missing(const Json& object, std::string_view key) {
  return trimSpace(stringAt(object, key)).empty();
}

// A blank string or a value of another type counts as missing and is overwritten. An empty `value`
// writes nothing, so a search without a hit adds no empty key.
void fillWhenMissing(Json& object, std::string_view key, const std::string& value) {
  if (missing(object, key) && !value.empty()) object[std::string(key)] = value;
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// The name up to and including its legal form ("Rhein Tools GmbH, Germany" → "Rhein Tools
// GmbH"), else the trimmed value.
std::string companyPart(std::string_view value) {
  std::optional<Groups> match = firstMatch(patterns().companyWithLegalForm, value);
  return std::string(trimSpace(match ? match->first : value));
}

// Digits as written with the commas taken out, as a number (the pattern admits only
// digits, commas and one decimal point; the window toolkit may have set a locale).
double plainNumber(std::string_view digits) {
  std::string text(digits);
  std::erase(text, ',');
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Works on a copy and writes it back only when it has members. Text without buyer details
// therefore adds no empty object, and a buyer that is not an object is replaced only once
// something was found.
void recoverBuyer(std::string_view text, Json& fields) {
  const Patterns& p = patterns();
  Json buyer = Json::object();
  if (auto found = fields.find("buyer"); found != fields.end() && found->is_object()) {
    buyer = *found;
  }
  // An explicit buyer line outranks the answer and replaces its company without any comparison.
  if (std::string line = lineValue(p.buyerLine, text); !line.empty()) {
    buyer["company"] = companyPart(line);
  } else {
    std::string name = lineValue(p.customerLine, text);
    if (name.empty()) name = lineValue(p.inlineBuyerCompany, text);
    std::string_view model = stringAt(buyer, "company");
    // The customer line, or failing that the inline mention, is weaker evidence: it replaces only
    // a blank company or a near match. "Acme Tradng Ltd" is corrected to "Acme Trading Ltd", one
    // letter apart, while an unrelated name stays.
    if (!name.empty() && (trimSpace(model).empty() || likelySameCompany(model, name))) {
      buyer["company"] = name;
    }
  }
  fillWhenMissing(buyer, "email", lineValue(p.buyerEmailLine, text));
  fillWhenMissing(buyer, "phone", lineValue(p.buyerPhoneLine, text));
  if (!buyer.empty()) fields["buyer"] = std::move(buyer);
}

void recoverFirstItem(std::string_view text, Json& fields) {
  const Patterns& p = patterns();
  const std::optional<Groups> sku = firstMatch(p.skuLine, text);
  const std::optional<Groups> area = firstMatch(p.squareMetreLine, text);
  auto items = fields.find("items");
  const bool noItems = items == fields.end() || !items->is_array() || items->empty();
  if (noItems) {
    // Without this return, text with neither an SKU nor an area would gain an empty item.
    if (!sku && !area) return;
    fields["items"] = Json::array({Json::object()});
    // The old iterator may be end(), and an insertion can invalidate iterators, so the key is
    // looked up again.
    items = fields.find("items");
  }
  Json& item = items->front();
  if (!item.is_object()) return;
  if (sku) fillWhenMissing(item, "sku", std::string(trimSpace(sku->first)));
  if (!missing(item, "unit")) item["unit"] = tradeUnit(stringAt(item, "unit"));
  if (area) {
    auto quantity = item.find("quantity");
    // Zero and negative quantities count as not recognised and give way to the area line. A
    // positive quantity stays, even when the line states another.
    if (quantity == item.end() || !quantity->is_number() || quantity->get<double>() <= 0) {
      item["quantity"] = plainNumber(trimSpace(area->first));
    }
    if (missing(item, "unit")) item["unit"] = "SQM";
  }
}

void recoverTradeLocation(std::string_view text, Json& fields) {
  std::optional<Groups> match = firstMatch(patterns().tradeLocation, text);
  if (!match) return;
  // The two values are filled independently, so an answer that already has its incoterm can still
  // gain the place, and the other way round.
  if (missing(fields, "incoterm")) fields["incoterm"] = upperAscii(match->first);
  if (missing(fields, "namedPlace")) fields["namedPlace"] = std::string(trimSpace(match->second));
}

// Does nothing once a reference number is present. In a quotation with "RFQ: 2024-001" and the
// same value as document number, the value ends up only under referenceNumber.
void recoverReference(std::string_view toolId, std::string_view text, Json& fields) {
  if (!missing(fields, "referenceNumber")) return;
  std::optional<Groups> match = firstMatch(patterns().reference, text);
  if (!match) return;
  fields["referenceNumber"] = std::string(match->second);
  // An RFQ number is the buyer's, never the quotation's own number.
  if (toolId == "quotation" && equalFold(match->first, "RFQ") &&
      equalFold(stringAt(fields, "documentNumber"), match->second)) {
    fields.erase("documentNumber");
  }
}

void recoverBankDetails(std::string_view text, Json& fields) {
  if (!missing(fields, "bankDetails")) return;
  std::string lines;
  std::size_t start = 0;
  // The last line ends at text.size(), so `start` then moves one past it and the loop stops. Text
  // that ends in a line break yields one more, empty line, which contains none of the words.
  while (start <= text.size()) {
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);  // CR LF reads as LF
    const std::string lower = lowerAscii(line);
    for (std::string_view word : {"beneficiary", "swift", "account", "银行", "账户"}) {
      if (lower.find(word) == std::string::npos) continue;
      if (!lines.empty()) lines += '\n';
      lines += trimSpace(line);
      // One hit is enough; without the break a line with both "swift" and "account" would be added
      // twice.
      break;
    }
    start = end + 1;
  }
  if (!lines.empty()) fields["bankDetails"] = lines;
}

void recoverPackaging(Json& fields) {
  if (!missing(fields, "packaging")) return;
  auto items = fields.find("items");
  if (items == fields.end() || !items->is_array()) return;
  std::optional<std::string> packaging;
  for (const Json& item : *items) {
    if (!item.is_object()) continue;
    std::string_view type = trimSpace(stringAt(item, "packageType"));
    if (type.empty()) continue;
    // The items have to agree, letter case aside; the first conflict leaves the field unset. Items
    // without a type have no say. For "Carton" followed by "CARTON" the later spelling is stored.
    if (packaging && !equalFold(*packaging, type)) return;
    packaging = std::string(type);
  }
  if (packaging) fields["packaging"] = *packaging;
}

// a-z and 0-9 of the lower-cased name; upper-case letters outside ASCII that lower-case
// into it (KELVIN SIGN, dotted capital I) count as their ASCII letter.
std::string companyKey(std::string_view name) {
  std::string key;
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(name, i, c);
    // A length of 0 would keep the loop on the same byte for ever, so undecodable input is stepped
    // over one byte at a time. U+FFFD is no ASCII letter or digit and adds nothing to the key.
    if (length == 0) length = 1, c = 0xFFFD;
    if (c == 0x212A) c = U'k';
    if (c == 0x130) c = U'i';
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) key += static_cast<char>(c);
    i += length;
  }
  return key;
}

// Whether the Levenshtein distance of `a` and `b` is below `limit`. Only cells within
// `limit` of the diagonal can stay below it, so each row keeps just that band (2·limit+1
// cells) and long names cost O(length × limit).
bool editDistanceBelow(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size(), m = b.size();
  // One edit changes the length by at most one, so the difference in length is a lower bound of
  // the distance.
  if ((n > m ? n - m : m - n) >= limit) return false;
  const std::size_t width = 2 * limit + 1;
  // Row i, column j lives at band[j - i + limit]; cells outside the band count as `limit`.
  std::vector<std::size_t> previous(width, limit), current(width, limit);
  auto cell = [&](const std::vector<std::size_t>& row, std::size_t i, std::size_t j) {
    // Written with sums because j - i on unsigned values would wrap around when j is smaller.
    if (j + limit < i || j > i + limit || j > m) return limit;
    return row[j + limit - i];
  };
  // Row 0: building j characters from nothing takes j insertions. With limit 3 and a long enough
  // `b`, band cells 3 to 6 hold 0, 1, 2 and 3.
  for (std::size_t j = 0; j <= std::min(m, limit); ++j) previous[j + limit] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    // After a swap this vector still holds an older row, and cells left unwritten must read as
    // `limit`.
    std::fill(current.begin(), current.end(), limit);
    const std::size_t from = i > limit ? i - limit : 0;
    const std::size_t to = std::min(m, i + limit);
    for (std::size_t j = from; j <= to; ++j) {
      // Column 0 means that all i characters so far were deleted, which costs i.
      std::size_t best = j == 0 ? i : limit;
      if (j > 0) {
        best = std::min(best, cell(previous, i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1));
        best = std::min(best, cell(current, i, j - 1) + 1);
      }
      // Capped at `limit`, as it does not matter how far beyond it a distance lies.
      best = std::min({best, cell(previous, i - 1, j) + 1, limit});
      current[j + limit - i] = best;
    }
    std::swap(previous, current);
  }
  // The last swap left row n in `previous`; with n = 0 it is still the starting row. For "acme"
  // and "acne" with limit 3 this cell holds 1, so the result is true.
  return cell(previous, n, m) < limit;
}

}  // namespace

std::string tradeUnit(std::string_view unit) {
  std::string trimmed(trimSpace(unit));
  const std::string lower = lowerAscii(trimmed);
  if (lower == "m2" || lower == "m²" || lower == "sqm" || lower == "平方米") return "SQM";
  return trimmed;
}

bool likelySameCompany(std::string_view a, std::string_view b) {
  const std::string left = companyKey(a), right = companyKey(b);
  // Names without any ASCII letter or digit, such as purely Chinese ones, have empty keys. Without
  // this test two different ones would count as the same company.
  if (left.empty() || right.empty()) return false;
  const std::size_t difference =
      left.size() > right.size() ? left.size() - right.size() : right.size() - left.size();
  return difference <= 2 && editDistanceBelow(left, right, 3);
}

void recoverDocumentFields(std::string_view toolId, std::string_view text, Json& fields) {
  if (!fields.is_object()) return;
  fillWhenMissing(fields, "documentNumber", lineValue(patterns().documentNumberLine, text));
  recoverBuyer(text, fields);
  recoverFirstItem(text, fields);
  recoverTradeLocation(text, fields);
  recoverReference(toolId, text, fields);
  if (toolId == "proforma-invoice") recoverBankDetails(text, fields);
  recoverPackaging(fields);
}

void recoverCustomerResult(std::string_view text, CustomerRecognitionResult& result) {
  const Patterns& p = patterns();
  CustomerRecognitionFields& f = result.fields;
  // Tests for empty, not blank, so it relies on values that were trimmed beforehand: a lone space
  // would count as filled.
  auto fill = [&text](std::string& field, const RE2& pattern) {
    if (field.empty()) field = lineValue(pattern, text);
  };
  fill(f.company, p.companyLine);
  fill(f.contactName, p.contactLine);
  fill(f.email, p.emailLine);
  fill(f.phone, p.phoneLine);
  fill(f.coreProduct, p.productLine);
  if (!f.estimatedQuantity.empty()) {
    std::optional<Groups> whole = firstMatch(p.squareMetreValue, f.estimatedQuantity);
    // `whole` views the very string being assigned, so a new string is built first. "1,200 m2"
    // becomes "1,200 SQM" with its comma kept; anything else is only trimmed.
    f.estimatedQuantity = whole ? std::string(whole->first) + " SQM"
                                : std::string(trimSpace(f.estimatedQuantity));
  } else if (std::optional<Groups> line = firstMatch(p.squareMetreLine, text)) {
    f.estimatedQuantity = std::string(line->first) + " SQM";
  }
  if (f.currency.empty()) f.currency = upperAscii(lineValue(p.currencyLine, text));
  fill(f.tradeTerm, p.tradeTermLine);
}

}  // namespace tb
