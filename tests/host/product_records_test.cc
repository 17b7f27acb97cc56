#include "product_records.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

ProductRecord decoded(const std::string& text, bool* ok = nullptr) {
  ProductRecord record;
  bool decodedOk = decodeArgument(parseJsonStrict(text).value(), record);
  if (ok != nullptr) *ok = decodedOk;
  return record;
}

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
    bool ok = true;
    decoded(wrong, &ok);
    EXPECT_FALSE(ok) << wrong;
  }
  ProductRecord record;
  EXPECT_FALSE(decodeArgument(Json::array(), record));
}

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

}  // namespace
}  // namespace tb
