/*
 * Checks the clean-up of loosely typed JSON answers: a code fence is taken off the text, single
 * values are brought to the type their key needs, and whole document and customer answers are
 * normalised. The value tests share one helper, which normalises key v of a small object. The
 * whole-answer tests show these rules applied by key at several depths, where a value that cannot
 * be converted loses its key instead of failing the answer.
 */
#include "extraction/extraction_normalize.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

TEST(RemoveCodeFenceTest, UnwrapsLowerCaseJsonFencesOnly) {
  struct Case {
    const char* content;
    const char* expected;
  };
  // Only lower-case json is taken as a tag, so JSON stays in the text, which normalizeDocumentJson
  // refuses further down. A lone fence gives an empty string, but two backticks are no fence.
  const Case cases[] = {
      {"\n\n```json\n{\"a\":1}\n```\n\n", "{\"a\":1}"},
      {"```\n{\"a\":1}\n```", "{\"a\":1}"},
      {"{\"a\":1}", "{\"a\":1}"},
      {"```JSON\n{}\n```", "JSON\n{}"},
      {"```json", ""},
      {"``````", ""},
      {"```", ""},
      {"``", "``"},
      {"  \t ", ""},
      {"\xE3\x80\x80```json {} ```\xE3\x80\x80", "{}"},  // ideographic spaces trimmed too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(removeCodeFence(c.content), c.expected) << c.content;
  }
}

// A JSON value and the object {"v": value} as encoded after normalising key "v".
struct ValueCase {
  const char* value;
  const char* expected;
};

template <std::size_t N>
void expectNormalized(void (*normalize)(Json&, std::string_view), const ValueCase (&cases)[N]) {
  for (const ValueCase& c : cases) {
    // Literal mode keeps the spelling of a number, so a normaliser can still see 1.50 or a
    // 23-digit integer that a double would change.
    auto parsed = parseJsonStrict(std::string("{\"v\":") + c.value + "}", JsonNumbers::literals);
    ASSERT_TRUE(parsed.ok()) << c.value;
    Json object = std::move(parsed).value();
    normalize(object, "v");
    resolveJsonNumberLiterals(object);
    EXPECT_EQ(encodeJson(object), c.expected) << c.value;
  }
}

TEST(ValueNormalizersTest, StringKeepsTextAndTheLiteralOfANumber) {
  const ValueCase cases[] = {
      {R"("PI-1")", R"({"v":"PI-1"})"},       {"2024001", R"({"v":"2024001"})"},
      {"1.50", R"({"v":"1.50"})"},            {"-0", R"({"v":"-0"})"},
      {"1E5", R"({"v":"1E5"})"},              {"12345678901234567890123", R"({"v":"12345678901234567890123"})"},
      {"true", "{}"},                         {"null", "{}"},
      {"{}", "{}"},                           {"[\"a\"]", "{}"},
  };
  expectNormalized(normalizeStringValue, cases);
}

TEST(ValueNormalizersTest, NumberTakesTheFirstNumberOfTheText) {
  // The first match wins and its commas are dropped: "USD 12,500.50" gives 12500.5. A JSON number
  // is matched by its literal, so 1e3 also gives 1.
  const ValueCase cases[] = {
      {R"("USD 12,500.50")", R"({"v":12500.5})"},
      {R"("3%")", R"({"v":3})"},
      {R"("-4.5 kg")", R"({"v":-4.5})"},
      {R"("+7")", R"({"v":7})"},
      {R"(".5")", R"({"v":0.5})"},
      {R"("5.")", R"({"v":5})"},
      {R"("about 1e3")", R"({"v":1})"},  // the pattern knows no exponent
      {"1e3", R"({"v":1})"},
      {"12.75", R"({"v":12.75})"},
      {R"("n/a")", "{}"},
      {R"("")", "{}"},
      {"false", "{}"},
      {"[1]", "{}"},
      {"null", "{}"},
  };
  expectNormalized(normalizeNumberValue, cases);
}

TEST(ValueNormalizersTest, IntegerTruncatesAPlainNumberWithOptionalPercent) {
  // The whole text must be one number with at most one percent sign. The fraction is cut towards
  // zero: -80.9 gives -80. Exponents count here, so 1e2 gives 100; 1e30 is clamped to the largest
  // 64-bit integer, while 1e400, beyond the range of a double, removes the key.
  const ValueCase cases[] = {
      {R"("80%")", R"({"v":80})"},       {"80.9", R"({"v":80})"},
      {"-80.9", R"({"v":-80})"},         {R"(" 75 ")", R"({"v":75})"},
      {R"("75 %")", R"({"v":75})"},      {R"("about 80")", "{}"},
      {R"("80%%")", "{}"},               {R"("")", "{}"},
      {"1e2", R"({"v":100})"},           {R"("1e400")", "{}"},
      {R"("nan")", "{}"},                {R"("1e30")", R"({"v":9223372036854775807})"},
      {"true", "{}"},                    {"{\"a\":1}", "{}"},
  };
  expectNormalized(normalizeIntegerValue, cases);
}

TEST(ValueNormalizersTest, ConcernsBecomeAListOfLabelledObjects) {
  // A single text or object becomes a list of one, and a blank or absent status gets the default.
  // List entries without a usable label are dropped: of the seven in the mixed list "a", "b" and
  // "7" remain. Blank text gives an empty list, whereas null, a bare number or a boolean removes
  // the key.
  const ValueCase cases[] = {
      {R"("price too high")", R"({"v":[{"label":"price too high","status":"待确认"}]})"},
      {R"("   ")", R"({"v":[]})"},
      {R"({"label":"交期","status":"已确认"})", R"({"v":[{"label":"交期","status":"已确认"}]})"},
      {R"({"label":"交期"})", R"({"v":[{"label":"交期","status":"待确认"}]})"},
      {R"([{"label":"a","status":" "},"b",3,null,{"label":""},{"status":"x"},{"label":7}])",
       R"({"v":[{"label":"a","status":"待确认"},{"label":"b","status":"待确认"},)"
       R"({"label":"7","status":"待确认"}]})"},
      {"null", "{}"},
      {"12", "{}"},
      {"true", "{}"},
  };
  expectNormalized(normalizeConcernsValue, cases);
}

TEST(NormalizeDocumentJsonTest, NormalisesKnownKeysAndLeavesTheRest) {
  const std::string answer =
      R"({"fields":{"documentNumber":2024001,"freight":"USD 1,200","seller":"ACME",)"
      R"("buyer":{"company":42,"phone":true,"extra":1.50},)"
      R"("items":[{"quantity":"5,000 pcs","unit":"sqm","sku":123,"productId":"p1"},"x"],)"
      R"("margin":{"exchangeRate":"7.1","other":"2"},"unknown":1.0},"warnings":["w"],"x":1E2})";
  auto normalized = normalizeDocumentJson(answer);
  ASSERT_TRUE(normalized.ok()) << normalized.error().message;
  // Known keys change type: quantity "5,000 pcs" becomes 5000, and the buyer's phone, being true,
  // vanishes. Unknown keys keep theirs, so margin.other stays "2", but their numbers lose the
  // original spelling: 1E2 becomes 100.
  EXPECT_EQ(*normalized,
            R"({"fields":{"documentNumber":"2024001","freight":1200,"seller":"ACME",)"
            R"("buyer":{"company":"42","extra":1.5},)"
            R"("items":[{"quantity":5000,"unit":"sqm","sku":"123","productId":"p1"},"x"],)"
            R"("margin":{"exchangeRate":7.1,"other":"2"},"unknown":1},"warnings":["w"],"x":100})");
}

TEST(NormalizeDocumentJsonTest, FailsOnlyWhenTheAnswerIsNotAnObject) {
  // A top-level null and a text in place of the fields object both pass unchanged; other top-level
  // kinds and text that is not exactly one JSON value fail.
  EXPECT_EQ(*normalizeDocumentJson("null"), "null");
  EXPECT_EQ(*normalizeDocumentJson(R"({"fields":"text"})"), R"({"fields":"text"})");
  for (const char* bad : {"[1]", "\"x\"", "12", "{", "", "JSON\n{}", "{} {}"}) {
    EXPECT_FALSE(normalizeDocumentJson(bad).ok()) << bad;
  }
}

TEST(NormalizeCustomerJsonTest, NormalisesFieldsCommunicationAndAnalysis) {
  const std::string answer =
      R"({"fields":{"company":" Rhein ","phone":4930123,"dealProbability":"80%",)"
      R"("estimatedPurchaseAmount":"USD 12,500.50","repurchaseProbability":"soon",)"
      R"("concerns":"交期","stage":null},"communication":{"title":5,"summary":{}},)"
      R"("analysis":{"title":"t","dealProbability":65.7},"warnings":[]})";
  auto normalized = normalizeCustomerJson(answer);
  ASSERT_TRUE(normalized.ok()) << normalized.error().message;
  // "soon" holds no number, so repurchaseProbability is dropped, as are the null stage and the
  // object in summary. Text is not trimmed: " Rhein " keeps its spaces. The integer rule holds
  // inside analysis too, where 65.7 gives 65.
  EXPECT_EQ(*normalized,
            R"({"fields":{"company":" Rhein ","phone":"4930123","dealProbability":80,)"
            R"("estimatedPurchaseAmount":12500.5,"concerns":[{"label":"交期","status":"待确认"}]},)"
            R"("communication":{"title":"5"},"analysis":{"title":"t","dealProbability":65},)"
            R"("warnings":[]})");
}

}  // namespace
}  // namespace tb
