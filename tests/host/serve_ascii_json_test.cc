#include "serve/ascii_json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/json.h"

namespace tb::serve {
namespace {

struct AsciiCase {
  const char* name;
  std::string json;
  std::string expected;
};

TEST(AsciiJsonTest, EscapesEveryCharacterBeyondAsciiAndKeepsTheValue) {
  // Beyond U+FFFF a character takes two escapes: for U+1F600, taking off 0x10000 leaves 0xF600,
  // whose upper and lower ten bits give d83d and de00.
  const AsciiCase cases[] = {
      {"plain ASCII, escapes kept", R"({"a":"x\"\\\n\u00e9","n":[1,2.5,null]})",
       R"({"a":"x\"\\\n\u00e9","n":[1,2.5,null]})"},
      {"empty", "", ""},
      {"Chinese", R"(["报价单"])", R"(["\u62a5\u4ef7\u5355"])"},
      {"two-byte letters", "[\"Ram\xc3\xadrez\"]", R"(["Ram\u00edrez"])"},
      {"emoji beyond U+FFFF", "[\"\xf0\x9f\x98\x80!\"]", R"(["\ud83d\ude00!"])"},
      {"right-to-left", "{\"name\":\"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\"}",
       R"({"name":"\u05e9\u05dc\u05d5\u05dd"})"},
      {"last code point", "[\"\xf4\x8f\xbf\xbf\"]", R"(["\udbff\udfff"])"},
      {"line separator", "[\"a\xe2\x80\xa8z\"]", R"(["a\u2028z"])"},
      {"invalid UTF-8 kept as it came", "[\"ok \xe6\x8a\"]", "[\"ok \xe6\x8a\"]"},
      {"surrogate bytes kept as they came", "[\"\xed\xa0\x80\"]", "[\"\xed\xa0\x80\"]"},
  };
  for (const AsciiCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = asciiJson(c.json);
    EXPECT_EQ(out, c.expected);
    const Result<Json> before = parseJsonStrict(c.json);
    // Text that the strict parser refuses, such as the empty one, has no value to compare, so its
    // check ends with the exact bytes.
    if (!before.ok()) continue;
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](char b) { return (b & 0x80) == 0; }));
    const Result<Json> after = parseJsonStrict(out);
    ASSERT_TRUE(after.ok()) << after.error().message;
    EXPECT_EQ(after.value(), before.value());
  }
}

}  // namespace
}  // namespace tb::serve
