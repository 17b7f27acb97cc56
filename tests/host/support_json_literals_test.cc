#include <gtest/gtest.h>

#include <string>

#include "support/json.h"

namespace tb {
namespace {

TEST(JsonNumberLiteralsTest, KeepEveryNumberAsWritten) {
  auto parsed = parseJsonStrict(R"([0,-0,1.50,1E5,-12,18446744073709551615,)"
                                R"(123456789012345678901234567890,"7",{"a":2.0}])",
                                JsonNumbers::literals);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const Json& list = *parsed;
  const char* literals[] = {"0",   "-0",  "1.50", "1E5", "-12", "18446744073709551615",
                            "123456789012345678901234567890"};
  for (std::size_t i = 0; i < std::size(literals); ++i) {
    EXPECT_TRUE(isJsonNumberLiteral(list[i])) << i;
    EXPECT_EQ(jsonNumberLiteral(list[i]), literals[i]);
  }
  EXPECT_TRUE(list[7].is_string());
  EXPECT_FALSE(isJsonNumberLiteral(list[7]));
  EXPECT_EQ(jsonNumberLiteral(list[7]), "");
  EXPECT_EQ(jsonNumberLiteral(list[8]["a"]), "2.0");

  Json resolved = *parsed;
  resolveJsonNumberLiterals(resolved);
  EXPECT_EQ(encodeJson(resolved), R"([0,0,1.5,100000,-12,18446744073709551615,)"
                                 R"(1.2345678901234568e+29,"7",{"a":2}])");
  EXPECT_EQ(encodeJson(resolved[4]), "-12");
}

TEST(JsonNumberLiteralsTest, ABinaryValueOfAnotherSubtypeIsNoLiteral) {
  Json other = Json::binary({'1'}, 7);
  EXPECT_FALSE(isJsonNumberLiteral(other));
  EXPECT_FALSE(isJsonNumberLiteral(Json::binary({'1'})));
  EXPECT_TRUE(isJsonNumberLiteral(makeJsonNumberLiteral("1")));
}

TEST(JsonObjectsTest, ManyKeysAndRepeatedKeysKeepTheLaterValueInItsPlace) {
  // Objects with hundreds of thousands of keys must not take quadratic time to read (a
  // hostile answer of the AI service may be 2 MiB of them); the suite's time-out catches it.
  std::string text = "{";
  const int count = 200000;
  for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  for (int i = 0; i < count; i += 2) text += "\"k" + std::to_string(i) + "\":-1,";
  text += "\"end\":true}";
  auto parsed = parseJsonStrict(text, JsonNumbers::literals);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const Json& object = *parsed;
  ASSERT_EQ(object.size(), std::size_t(count + 1));
  auto it = object.begin();
  // The odd keys in their first places, then the even ones where they were repeated.
  EXPECT_EQ(it.key(), "k1");
  EXPECT_EQ(jsonNumberLiteral(it.value()), "1");
  std::advance(it, count / 2);
  EXPECT_EQ(it.key(), "k0");
  EXPECT_EQ(jsonNumberLiteral(it.value()), "-1");
  EXPECT_EQ((--object.end()).key(), "end");
  EXPECT_EQ(encodeJson(*parseJsonStrict(R"({"a":1,"b":{"c":1,"c":2},"a":3})")),
            R"({"b":{"c":2},"a":3})");
}

}  // namespace
}  // namespace tb
