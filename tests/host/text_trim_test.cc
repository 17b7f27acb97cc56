#include "support/text_trim.h"

#include <gtest/gtest.h>

#include <string>

namespace tb {
namespace {

TEST(TrimSpace, AsciiAndUnicodeWhiteSpace) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {"a", "a"},
      {" \t\n\v\f\ra b\r\n", "a b"},
      {"\u0085\u00a0x\u1680\u2000\u200a", "x"},
      {"\u2028\u2029\u202f\u205f\u3000中文\u3000", "中文"},
      {"\u200bx\u200b", "\u200bx\u200b"},   // ZERO WIDTH SPACE is not white space
      {"\ufeffx", "\ufeffx"},               // nor is the byte-order mark
      {" \xff ", "\xff"},                   // invalid bytes stop trimming but are kept
      {" \xc2", "\xc2"},                    // truncated sequence at the end
      {"\xa0x", "\xa0x"},                   // a lone continuation byte is not NO-BREAK SPACE
  };
  for (const auto& c : cases) EXPECT_EQ(trimSpace(c.text), c.trimmed) << c.text;
}

TEST(IsWhiteSpace, BoundariesOfTheRanges) {
  EXPECT_TRUE(isWhiteSpace(0x2000));
  EXPECT_TRUE(isWhiteSpace(0x200A));
  EXPECT_FALSE(isWhiteSpace(0x1FFF));
  EXPECT_FALSE(isWhiteSpace(0x200B));
  EXPECT_FALSE(isWhiteSpace(0x1C));  // ASCII file separator: not white space here
}

}  // namespace
}  // namespace tb
