/*
 * Checks how product records are turned into JSON and read back. There are two readers, a plain
 * one that accepts only a narrow form of text and returns nothing for the rest, and a general one
 * that goes through the parsed JSON; wherever both accept a text they must give the same record.
 * Results are mostly compared by encoding them again, so one string comparison covers all written
 * fields. The general writer, encodeJson over toJson, serves as the reference for the direct one.
 */
#include "products/product_records.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "test_folders.h"

namespace tb {
namespace {

// The text must be valid JSON, since value() is taken without a check; malformed text is tested
// through decodeProduct instead. Pass ok to learn whether decoding succeeded, otherwise the
// outcome is dropped.
ProductRecord decoded(const std::string& text, bool* ok = nullptr) {
  ProductRecord record;
  bool decodedOk = decodeArgument(parseJsonStrict(text).value(), record);
  if (ok != nullptr) *ok = decodedOk;
  return record;
}

// Keys match without regard to case and in document order, so a later spelling overwrites an
// earlier one, and a later null clears a name back to empty. The long s in "ſku" folds to a plain
// s. A null inside questions still takes a place as an empty question, while null for the whole
// list means no list.
TEST(ProductRecordsTest, DecodingMatchesKeysLikeFindField) {
  EXPECT_EQ(decoded(R"({"NAME":"a","name":"b"})").name, "b") << "the later key wins";
  EXPECT_EQ(decoded(R"({"name":"b","Name":"c"})").name, "c");
  EXPECT_EQ(decoded(R"({"ſku":"folded"})").sku, "folded") << "simple case folding, not only ASCII";
  EXPECT_EQ(decoded(R"({"MOQ":12.5,"hscode":"39"})").moq, 12.5);
  EXPECT_EQ(decoded(R"({"name":"a","name":null})").name, "");
  EXPECT_EQ(decoded(R"({"whatever":[1,2],"unit":"SETS"})").unit, "SETS");
  auto withQuestions = decoded(R"({"questions":[{"ID":"q1","answer":"A"},null]})");
  ASSERT_TRUE(withQuestions.questions.has_value());
  ASSERT_EQ(withQuestions.questions->size(), 2u);
  EXPECT_EQ(withQuestions.questions->at(0).id, "q1");
  EXPECT_EQ(withQuestions.questions->at(0).answer, "A");
  EXPECT_FALSE(decoded(R"({"questions":null})").questions.has_value());

  for (const char* wrong : {R"({"moq":"12"})", R"({"name":5})", R"({"questions":{}})",
                            R"({"assets":[{"size":1.5}]})", R"({"questions":[{"id":1}]})"}) {
    // Starts as true so that the check passes only if decoding really reports a failure.
    bool ok = true;
    decoded(wrong, &ok);
    EXPECT_FALSE(ok) << wrong;
  }
  ProductRecord record;
  EXPECT_FALSE(decodeArgument(Json::array(), record));
}

// An empty managed path drops its key altogether; a set one is written between size and createdAt.
// Missing lists behave differently and are written as null, so readers can count on both keys.
TEST(ProductRecordsTest, AssetJsonLeavesOutAnEmptyManagedPath) {
  ProductAsset asset{"a1", "p1", "file", "a.txt", "text/plain", 5, "", "2026-01-01T00:00:00Z"};
  EXPECT_EQ(encodeJson(toJson(asset)),
            R"({"id":"a1","productId":"p1","kind":"file","name":"a.txt","mimeType":"text/plain",)"
            R"("size":5,"createdAt":"2026-01-01T00:00:00Z"})");
  asset.managedPath = "/m/a1.txt";
  EXPECT_NE(encodeJson(toJson(asset)).find(R"("size":5,"managedPath":"/m/a1.txt","createdAt")"),
            std::string::npos);
  ProductRecord empty;
  std::string json = encodeJson(toJson(empty));
  EXPECT_NE(json.find(R"("questions":null,"assets":null)"), std::string::npos) << json;
}

// Values picked to break a careless writer or reader: quotes, backslashes, control characters and
// text beyond ASCII, plus numbers in exponent form. 0.30000000000000004 needs 17 significant
// digits or it comes back as 0.3, and the size 9007199254740993 is 2^53 + 1, which a double would
// round to 9007199254740992.
ProductRecord sampleProduct() {
  ProductRecord p;
  p.id = "p-1";
  p.sku = "BX-100";
  p.name = "折叠收纳箱 📦";
  p.englishName = "Box \"quoted\" \\ /";
  p.notes = "line\nbreak\ttab \u05e9\u05dc\u05d5\u05dd";
  p.referencePrice = 8.6;
  p.moq = 500;
  p.productWidth = 0.30000000000000004;
  p.packageHeight = -1e-7;
  p.unitsPerCarton = 1e21;
  p.questions = std::vector<ProductQuestion>{{"q1", "可以定制吗？", "可以。"}, {}};
  p.assets = std::vector<ProductAsset>{
      {"a1", "p-1", "real-photo", "a.jpg", "image/jpeg", 1, "/m/p-1/real-photo/a1.jpg", "t1"},
      {"a2", "p-1", "file", "说明书.pdf", "application/pdf", 9007199254740993, "", "t2"}};
  p.createdAt = "2026-07-20T08:00:00Z";
  p.updatedAt = "2026-07-20T08:00:00.5Z";
  return p;
}

// Records written by the host come back as they went, through the plain reader, and the
// general reader agrees with it.
TEST(ProductRecordsTest, WrittenRecordsRoundTripThroughThePlainReader) {
  // A missing list and an empty one are different records, written as null and [], and must stay
  // apart on the way back.
  ProductRecord noLists = sampleProduct();
  noLists.questions.reset();
  noLists.assets.reset();
  ProductRecord emptyLists;
  emptyLists.questions.emplace();
  emptyLists.assets.emplace();
  for (const ProductRecord& record : {sampleProduct(), noLists, emptyLists, ProductRecord{}}) {
    const std::string text = encodeProduct(record);
    EXPECT_EQ(text, encodeJson(toJson(record)));
    const std::optional<ProductRecord> plain = decodePlainProduct(text);
    ASSERT_TRUE(plain.has_value()) << text;
    EXPECT_EQ(encodeProduct(*plain), text);
    auto general = productFromJson(parseJsonStrict(text).value());
    ASSERT_TRUE(general.ok()) << text;
    EXPECT_EQ(encodeProduct(general.value()), text);
  }
  EXPECT_EQ(encodeProducts({}), "[]");
  EXPECT_EQ(encodeProducts({noLists, emptyLists}),
            "[" + encodeProduct(noLists) + "," + encodeProduct(emptyLists) + "]");
}

// The seat that saved last is written only by the team store; the desk's records keep the
// bytes they always had.
TEST(ProductRecordsTest, UpdatedByIsWrittenLastAndOnlyWhenSet) {
  ProductRecord record = sampleProduct();
  const std::string desk = encodeProduct(record);
  EXPECT_TRUE(desk.ends_with(R"("updatedAt":"2026-07-20T08:00:00.5Z"})")) << desk;
  record.updatedBy = "王丽";
  const std::string team = encodeProduct(record);
  EXPECT_EQ(team, desk.substr(0, desk.size() - 1) + R"(,"updatedBy":"王丽"})");
  EXPECT_EQ(team, encodeJson(toJson(record)));
  const std::optional<ProductRecord> plain = decodePlainProduct(team);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->updatedBy, "王丽");
  EXPECT_EQ(decoded(R"({"UPDATEDBY":"李雷"})").updatedBy, "李雷");
}

// Stored payloads of every form, one a line (tests/host/fixtures/product_list).
TEST(ProductRecordsTest, StoredPayloadsReadTheSameEitherWay) {
  std::istringstream lines(testing::readText(std::filesystem::path(TARNWICK_SOURCE_DIR) /
                                             "tests/host/fixtures/product_list/stored.jsonl"));
  std::vector<std::string> payloads;
  for (std::string line; std::getline(lines, line);) payloads.push_back(line);
  // The indexes below depend on this count and on the order of the fixture's lines, so a change to
  // the fixture must be carried over here. They count from zero: 2 and 3 are the third and fourth
  // lines.
  ASSERT_EQ(payloads.size(), 9u);
  // Lines 2 and 3: other spellings and repeats of keys, unknown keys; the others are plain.
  const std::set<std::size_t> general = {2, 3};
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    auto read = productFromJson(parseJsonStrict(payloads[i]).value());
    ASSERT_TRUE(read.ok()) << i << ": " << read.error().message;
    const std::optional<ProductRecord> plain = decodePlainProduct(payloads[i]);
    // Checked in both directions: the plain reader must decline the two general lines as well as
    // accept the other seven.
    EXPECT_EQ(plain.has_value(), !general.contains(i)) << i;
    if (plain) EXPECT_EQ(encodeProduct(*plain), encodeProduct(read.value())) << i;
    auto decoded = decodeProduct(payloads[i]);
    ASSERT_TRUE(decoded.ok()) << i;
    EXPECT_EQ(encodeProduct(decoded.value()), encodeProduct(read.value())) << i;
  }
}

// The plain reader may decline a text but has no say in whether it is valid, so decodeProduct must
// still accept what the general reader accepts and fail with its messages. A size of 3.0 shows the
// difference: outside the plain form, yet a whole number and therefore readable, where 1.5 is
// refused.
TEST(ProductRecordsTest, TextOutsideThePlainFormFailsAsBefore) {
  struct Case {
    const char* json;
    const char* message;  // nullptr: read; "": the parser's own message
  };
  const Case cases[] = {
      {R"({"name":"a"} {})", ""},
      {R"({"name":"a",})", ""},
      {"{\"name\":\"\xff\"}", ""},
      {R"({"moq":"12"})", "cannot decode string into field moq of type number"},
      {R"({"assets":[{"size":1.5}]})", "cannot decode number into field size of type integer"},
      {R"({"questions":[5]})", "cannot decode number into an object"},
      {R"({"questions":{}})", "cannot decode object into field questions of type array"},
      {R"({"name":true})", "cannot decode boolean into field name of type string"},
      {R"({"assets":[{"size":3.0}]})", nullptr},
      {R"({"Name":"case","extra":[1,{"deep":null}]})", nullptr},
      {R"(null)", nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(decodePlainProduct(c.json).has_value()) << c.json;
    auto decoded = decodeProduct(c.json);
    // Has to come before the message is dereferenced, since a null pointer marks the readable
    // cases.
    if (c.message == nullptr) {
      EXPECT_TRUE(decoded.ok()) << c.json;
      continue;
    }
    ASSERT_FALSE(decoded.ok()) << c.json;
    if (*c.message != '\0') {
      EXPECT_EQ(decoded.error().message, c.message) << c.json;
    } else {
      // Comparing with the parser's own error keeps its wording out of this test.
      auto parsed = parseJsonStrict(c.json);
      ASSERT_FALSE(parsed.ok()) << c.json;
      EXPECT_EQ(decoded.error().message, parsed.error().message) << c.json;
    }
  }
}

}  // namespace
}  // namespace tb
