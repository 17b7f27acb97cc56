/*
 * Pins the exact text and error messages of the JSON encoder, the strict, prefix and document
 * parsers and the field lookup helpers, mostly through tables of inputs and expected results.
 * Parsed values are compared by encoding them again, so the parser tests lean on encodeJson, whose
 * own output is fixed by the first table. Rows are mostly checked with EXPECT and print their
 * input or expected text, so one wrong row does not hide the rest; ASSERT stands where a failed
 * result could not be read any further.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/json.h"

namespace tb {
namespace {

struct EncodeCase {
  Json value;
  std::string expected;
};

TEST(EncodeJsonTest, WritesCompactSafeText) {
  // Doubles are written with the fewest digits that matter: 8600.0 becomes 8600. Plain decimals
  // reach from 0.000001 up to 1e20; 1e21 and 1e-7 switch to an exponent without padding zeros.
  // Infinity and NaN have no JSON form and become null.
  const EncodeCase cases[] = {
      {Json(nullptr), "null"},
      {Json(true), "true"},
      {Json("<b>&amp;</b>"), R"("\u003cb\u003e\u0026amp;\u003c/b\u003e")"},
      {Json("a\"b\\c\nd\re\tf"), R"("a\"b\\c\nd\re\tf")"},
      {Json(std::string("\x01\b\f\x1f\x7f", 5)),
       "\"\\u0001\\u0008\\u000c\\u001f\x7f"
       "\""},
      {Json("报价单 😀 \u2028"), "\"报价单 😀 \u2028\""},
      {Json("bad\xff\xfe"
            "end"),
       "\"bad\ufffd\ufffdend\""},
      {Json("trunc\xe4\xb8"), "\"trunc\ufffd\ufffd\""},
      {Json("/"), "\"/\""},
      {Json("<only escapes at both ends&"), R"("\u003conly escapes at both ends\u0026")"},
      {Json("é\xff\"é\xc3"), "\"é\ufffd\\\"é\ufffd\""},
      {Json(std::int64_t{-42}), "-42"},
      {Json(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
      {Json(8600.0), "8600"},
      {Json(0.1), "0.1"},
      {Json(1.0 / 3), "0.3333333333333333"},
      {Json(-0.0), "-0"},
      {Json(1e20), "100000000000000000000"},
      {Json(1e21), "1e+21"},
      {Json(0.000001), "0.000001"},
      {Json(1e-7), "1e-7"},
      {Json(1.5e-10), "1.5e-10"},
      {Json(std::numeric_limits<double>::infinity()), "null"},
      {Json(std::nan("")), "null"},
      {Json::array(), "[]"},
      {Json::object(), "{}"},
      {Json::array({1, "x", nullptr, Json::array({false})}), R"([1,"x",null,[false]])"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJson(c.value), c.expected) << c.expected;
  }
}

// Json keeps keys in the order they were added; a sorted map would put alpha before zeta and a
// before b. Keys go through the same escaping as values.
TEST(EncodeJsonTest, KeepsInsertionOrderAndEscapesKeys) {
  Json object = Json::object();
  object["zeta"] = 1;
  object["alpha"] = Json::object({{"b", 2}, {"a", 3}});
  object["<k>"] = "v";
  EXPECT_EQ(encodeJson(object), R"({"zeta":1,"alpha":{"b":2,"a":3},"\u003ck\u003e":"v"})");
}

// appendJsonString writes the quotes itself and adds to what the string already holds, so the
// caller supplies only the text around the literal.
TEST(AppendJsonStringTest, AppendsOneLiteral) {
  std::string out = "{\"error\":";
  appendJsonString(out, "say \"hi\" & <bye>\n");
  out += "}";
  EXPECT_EQ(out, R"({"error":"say \"hi\" \u0026 \u003cbye\u003e\n"})");
}

// An absent list and an empty one must stay distinguishable in the output: null against []. The
// converter runs on the items, so 1 and 2 become 2 and 4.
TEST(ListToJsonTest, AbsentIsNullEmptyIsArray) {
  auto twice = [](int v) { return Json(v * 2); };
  EXPECT_EQ(encodeJson(listToJson(OptionalList<int>{}, twice)), "null");
  EXPECT_EQ(encodeJson(listToJson(OptionalList<int>{std::vector<int>{}}, twice)), "[]");
  EXPECT_EQ(encodeJson(listToJson(OptionalList<int>{std::vector<int>{1, 2}}, twice)), "[2,4]");
}

struct StrictCase {
  std::string input;
  std::string expected;  // the value re-encoded, or "error: <message>"
};

// Folds success and failure into one string so that a table row can expect either. Encoded JSON
// cannot begin with the letter e, so the prefix keeps the two apart.
std::string strictOutcome(std::string_view input) {
  auto r = parseJsonStrict(input);
  return r.ok() ? encodeJson(*r) : "error: " + r.error().message;
}

// A second complete value gives "trailing JSON value"; other leftovers give "trailing data: " and
// the parser's message. Columns in that message count from the end of the first value: in {"a":1}
// ] the bracket is at column 2, after the space. Errors in the first value have no such prefix and
// count from the start of the input.
TEST(ParseJsonStrictTest, OneValueAndNothingElse) {
  const StrictCase cases[] = {
      {"  {\"a\": [1, 2.5, \"x\"]} \n\t", R"({"a":[1,2.5,"x"]})"},
      {"\"\\u003c\\u00e9\\ud83d\\ude00\"", "\"\\u003cé😀\""},
      {"123", "123"},
      {"-0.5e2", "-50"},
      {"true", "true"},
      {"{} {}", "error: trailing JSON value"},
      {"[1] 2", "error: trailing JSON value"},
      {"1 2", "error: trailing JSON value"},
      {"\"a\"\"b\"", "error: trailing JSON value"},
      {"{\"a\":1}x",
       "error: trailing data: parse error at line 1, column 1: syntax error while parsing value - "
       "invalid literal; last read: 'x'"},
      {"{\"a\":1} ]",
       "error: trailing data: parse error at line 1, column 2: syntax error while parsing value - "
       "unexpected ']'; expected '[', '{', or a literal"},
      {"truex",
       "error: trailing data: parse error at line 1, column 1: syntax error while parsing value - "
       "invalid literal; last read: 'x'"},
      {"",
       "error: parse error at line 1, column 1: syntax error while parsing value - unexpected end "
       "of input; expected '[', '{', or a literal"},
      {"{\"a\":}",
       "error: parse error at line 1, column 6: syntax error while parsing value - "
       "unexpected '}'; expected '[', '{', or a literal"},
      {"[1,]",
       "error: parse error at line 1, column 4: syntax error while parsing value - "
       "unexpected ']'; expected '[', '{', or a literal"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strictOutcome(c.input), c.expected) << c.input;
  }
}

// A repeated key drops its earlier entry and stands where it was written last, so a, b, a comes
// out as b, a. The later value replaces the earlier one whole, without merging objects, and keys
// that differ in case are separate.
TEST(ParseJsonStrictTest, LaterDuplicateKeyWinsAtItsOwnPosition) {
  const StrictCase cases[] = {
      {R"({"a":1,"b":2,"a":3})", R"({"b":2,"a":3})"},
      {R"({"tenantCode":"x","TenantCode":"y","tenantCode":"z"})",
       R"({"TenantCode":"y","tenantCode":"z"})"},
      {R"({"o":{"k":1,"k":{"n":[1]}},"o":{"k":2,"j":0,"k":3}})", R"({"o":{"j":0,"k":3}})"},
      {R"([{"a":1,"a":2},{"a":3}])", R"([{"a":2},{"a":3}])"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(strictOutcome(c.input), c.expected) << c.input;
  }
}

struct PrefixCase {
  std::string input;
  // Offset just past the value, counted from the start of the input with leading whitespace
  // included: two spaces and the seven characters of -1.5e+3 end at 9.
  std::size_t end;
  std::string value;
};

// A number ends at its longest valid form, so 0x yields 0 with end 1 and 1e5e yields 100000 with
// end 3. Brackets and escaped quotes inside strings do not end the value.
TEST(ParseJsonPrefixTest, ReportsWhereTheValueEnds) {
  const PrefixCase cases[] = {
      {"123 456", 3, "123"},
      {"  -1.5e+3,", 9, "-1500"},
      {"0x", 1, "0"},
      {"1.5.", 3, "1.5"},
      {"1e5e", 3, "100000"},
      {"true false", 4, "true"},
      {"null]", 4, "null"},
      {"false", 5, "false"},
      {R"("a\"b}" rest)", 7, R"("a\"b}")"},
      {R"({"k":"}]","n":[{}]} tail)", 19, R"({"k":"}]","n":[{}]})"},
      {"[[1],[2]][3]", 9, "[[1],[2]]"},
      {"\n\r\t {}", 6, "{}"},
  };
  for (const auto& c : cases) {
    auto r = parseJsonPrefix(c.input);
    ASSERT_TRUE(r.ok()) << c.input << ": " << r.error().message;
    EXPECT_EQ(r->end, c.end) << c.input;
    EXPECT_EQ(encodeJson(r->value), c.value) << c.input;
  }
}

// Content after the first value is reported here, not refused. In "{} 1 x" the 1 already decides
// for JsonTrailing::value, and the x behind it changes nothing.
TEST(ParseJsonDocumentTest, ClassifiesTrailingContent) {
  struct Case {
    std::string input;
    JsonTrailing trailing;
  };
  const Case cases[] = {
      {"{} ", JsonTrailing::none},       {"{}{}", JsonTrailing::value},
      {"{} 1 x", JsonTrailing::value},   {"{} ,", JsonTrailing::malformed},
      {"{} {", JsonTrailing::malformed},
  };
  for (const auto& c : cases) {
    auto r = parseJsonDocument(c.input);
    ASSERT_TRUE(r.ok()) << c.input;
    EXPECT_EQ(r->trailing, c.trailing) << c.input;
    EXPECT_EQ(r->value, Json::object()) << c.input;
    // The trailing error carries a message exactly when the rest is malformed.
    EXPECT_EQ(r->trailingError.message.empty(), c.trailing != JsonTrailing::malformed) << c.input;
  }
  EXPECT_FALSE(parseJsonDocument("{").ok());
}

// The limit is inclusive: 10000 nested arrays parse and 10001 fail.
TEST(ParseJsonStrictTest, RefusesExcessiveNesting) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parseJsonStrict(nested(10000)).ok());
  auto deep = parseJsonStrict(nested(10001));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message, "exceeded max depth");
}

// The parser has already dropped "first", which leaves TenantCode and the later tenantCode; either
// spelling then finds "third".
TEST(FindFieldTest, ExactOrCaseInsensitiveLaterWins) {
  Json object = *parseJsonStrict(R"({"tenantCode":"first","TenantCode":"second",)"
                                 R"("tenantCode":"third","NAMEZH":"名","Größe":1,"x":null})");
  struct Case {
    std::string name;
    const char* expected;  // encoded value, nullptr when absent
  };
  const Case cases[] = {
      {"tenantCode", "\"third\""},
      {"TENANTCODE", "\"third\""},
      {"nameZh", "\"名\""},
      {"GRÖSSE", nullptr},  // no full case folding (ß ≠ SS)
      {"GRÖßE", "1"},
      {"x", "null"},
      {"tenant", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    // A null pointer means the key is absent. A key that holds JSON null is found and encodes as
    // null, as the x row shows.
    const Json* found = findField(object, c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_EQ(encodeJson(*found), c.expected) << c.name;
    }
  }
  // An array or a string has no fields, so the lookup returns a null pointer for it.
  EXPECT_EQ(findField(Json::array({1}), "0"), nullptr);
  EXPECT_EQ(findField(Json("tenantCode"), "tenantCode"), nullptr);
}

// An exact spelling gets no preference: THEMEID stands later, so looking up themeId yields "b".
TEST(FindFieldTest, LaterCaseVariantBeatsEarlierExactKey) {
  Json object = *parseJsonStrict(R"({"themeId":"a","THEMEID":"b"})");
  ASSERT_NE(findField(object, "themeId"), nullptr);
  EXPECT_EQ(*findField(object, "themeId"), "b");
}

// Known names match without regard to case, so "known" covers both Known and KNOWN. The result
// keeps the spelling and order of the object, b before a.
TEST(UnknownFieldsTest, ListsUnmatchedKeysInOrder) {
  Json object = *parseJsonStrict(R"({"b":1,"Known":2,"a":3,"KNOWN":4,"other":5})");
  EXPECT_EQ(unknownFields(object, {"known", "other"}), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(unknownFields(object, {}),
            (std::vector<std::string>{"b", "Known", "a", "KNOWN", "other"}));
  EXPECT_TRUE(unknownFields(Json::array(), {"a"}).empty());
}

}  // namespace
}  // namespace tb
