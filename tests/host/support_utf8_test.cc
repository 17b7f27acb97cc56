/*
 * Checks UTF-8 decoding at the edges of what is well formed, and comparison without regard to case
 * across several scripts. Valid sequences are also encoded again with appendUtf8 and must give
 * back the same bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/utf8.h"

namespace tb {
namespace {

struct DecodeCase {
  std::string bytes;
  std::size_t length;  // 0 = invalid
  char32_t codePoint;
};

// The length, not the code point, tells failure: ef bf bd is a valid U+FFFD of length 3. U+10FFFF
// is the last code point accepted, and f4 90 80 80, the next one, is refused.
TEST(DecodeUtf8Test, AcceptsOnlyWellFormedSequences) {
  const DecodeCase cases[] = {
      {"A", 1, U'A'},
      {"\xc3\xa9", 2, U'é'},
      {"\xe6\x8a\xa5", 3, U'报'},
      {"\xf0\x9f\x98\x80", 4, U'😀'},
      {"\xf4\x8f\xbf\xbf", 4, 0x10ffff},
      {"\xef\xbf\xbd", 3, 0xfffd},
      {"\x80", 0, 0},              // lone continuation byte
      {"\xc1\xbf", 0, 0},          // overlong two-byte form
      {"\xe0\x9f\xbf", 0, 0},      // overlong three-byte form
      {"\xf0\x8f\xbf\xbf", 0, 0},  // overlong four-byte form
      {"\xed\xbf\xbf", 0, 0},      // surrogate
      {"\xf4\x90\x80\x80", 0, 0},  // above U+10FFFF
      {"\xe6\x8a", 0, 0},          // truncated
      {"\xe6\x41\xa5", 0, 0},      // not a continuation byte
      {"\xff", 0, 0},
  };
  for (const auto& c : cases) {
    char32_t out = 0;
    EXPECT_EQ(decodeUtf8(c.bytes, 0, out), c.length) << c.bytes;
    if (c.length != 0) {
      EXPECT_EQ(out, c.codePoint) << c.bytes;
      std::string back;
      appendUtf8(back, out);
      EXPECT_EQ(back, c.bytes);
    }
  }
}

struct FoldCase {
  std::string a;
  std::string b;
  bool equal;
};

// Folding maps one code point to one, so ß does not equal SS. Invalid bytes match only themselves.
// The signs × and ÷ lie 0x20 apart like the letter pairs around them, yet must not match.
TEST(EqualFoldTest, SimpleCaseFolding) {
  const FoldCase cases[] = {
      {"tenantCode", "TENANTCODE", true},
      {"tenantCode", "tenantCod", false},
      {"", "", true},
      {"Ärger", "äRGER", true},
      {"ΣΊΣΥΦΟΣ", "σίσυφος", true},
      {"ΆΈΌΎΏ", "άέόύώ", true},
      {"ΣΟΦΙΑ", "σοφια", true},
      {"ς", "Σ", true},
      {"Жук", "жУК", true},
      {"Ёж", "ёЖ", true},
      {"Łódź", "łÓDŹ", true},
      {"ＡＢＣ", "ａｂｃ", true},
      {"\u212a", "k", true},  // Kelvin sign
      {"\u017f", "S", true},  // long s
      {"straße", "STRASSE", false},
      {"a\xff", "A\xff", true},
      {"a\xff", "a\xfe", false},
      {"×", "÷", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equalFold(c.a, c.b), c.equal) << c.a << " / " << c.b;
    // The comparison must not depend on the order of its arguments.
    EXPECT_EQ(equalFold(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace tb
