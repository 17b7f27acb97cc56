/*
 * Checks the Base64 encoder against fixed texts, then feeds its output back through the padded
 * decoder. The three decoders are then compared on one table of inputs, each row holding one
 * outcome per decoder: strict with padding, strict without it, and padded with line breaks
 * skipped. Failures are compared by message, so the reported byte offset is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/base64.h"

namespace tb {
namespace {

struct EncodeCase {
  std::string bytes;
  std::string expected;
};

TEST(Base64Test, EncodesWithPadding) {
  // One byte left over gives two padding signs, two give one, and a full group of three gives
  // none. The explicit length 3 keeps the leading zero byte, at which a plain C string would end.
  const EncodeCase cases[] = {
      {"", ""},
      {"A", "QQ=="},
      {"AB", "QUI="},
      {"ABC", "QUJD"},
      {"ABCD", "QUJDRA=="},
      {std::string("\0\xff\xfe", 3), "AP/+"},
      {"{\"tenantCode\":\"acme\"}", "eyJ0ZW5hbnRDb2RlIjoiYWNtZSJ9"},
      {"报价", "5oql5Lu3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeBase64(c.bytes), c.expected) << c.expected;
    auto back = decodeBase64Padded(c.expected);
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, c.bytes);
  }
}

TEST(Base64Test, RoundTripsEveryByteValueAndLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // The lengths run 0, 37, 74 and on to 222. As 37 leaves remainder 1 when divided by 3, they pass
  // in turn through the three padding forms.
  for (std::size_t length = 0; length <= bytes.size(); length += 37) {
    std::string part = bytes.substr(bytes.size() - length);
    auto back = decodeBase64Padded(encodeBase64(part));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(*back, part);
  }
}

// Expected result of one decoder: the bytes, or the error text when `bytes` is absent.
struct Outcome {
  bool ok;
  std::string text;
};
Outcome bytes(std::string b) { return {true, std::move(b)}; }
Outcome fails(int offset) {
  return {false, "illegal base64 data at input byte " + std::to_string(offset)};
}

struct DecodeCase {
  std::string input;
  Outcome padded;
  Outcome unpadded;
  Outcome lineBreaks;
};

// A failed ASSERT returns from this helper only, so the calling loop goes on with its other
// decoders and rows; the label tells which one failed.
void expectOutcome(const Result<std::string>& r, const Outcome& o, const std::string& label) {
  if (o.ok) {
    ASSERT_TRUE(r.ok()) << label << ": " << r.error().message;
    EXPECT_EQ(*r, o.text) << label;
  } else {
    ASSERT_FALSE(r.ok()) << label << " decoded to " << *r;
    EXPECT_EQ(r.error().message, o.text) << label;
  }
}

TEST(Base64Test, DecodersAgreeWithStrictRules) {
  // In "QR==" the R stands for 010001: its top two bits finish the byte "A" and the low four,
  // 0001, are left over. Only the decoder that skips line breaks accepts them. It still wants
  // padding, so "QR" fails there, and it skips CR and LF but not a tab or a space.
  const DecodeCase cases[] = {
      {"", bytes(""), bytes(""), bytes("")},
      {"QUJD", bytes("ABC"), bytes("ABC"), bytes("ABC")},
      {"QQ==", bytes("A"), fails(2), bytes("A")},
      {"QUI=", bytes("AB"), fails(3), bytes("AB")},
      {"QQ", fails(0), bytes("A"), fails(0)},
      {"QUI", fails(0), bytes("AB"), fails(0)},
      // Non-zero bits after the last byte: refused strictly, ignored when lenient.
      {"QR==", fails(2), fails(2), bytes("A")},
      {"QR", fails(0), fails(0), fails(0)},
      {"QUJ=", fails(3), fails(3), bytes("AB")},
      {"QUJ", fails(0), fails(2), fails(0)},
      // Wrong padding.
      {"Q", fails(0), fails(0), fails(0)},
      {"QQ=", fails(3), fails(2), fails(3)},
      {"Q===", fails(1), fails(1), fails(1)},
      {"====", fails(0), fails(0), fails(0)},
      {"QQ==QQ==", fails(4), fails(2), fails(4)},
      {"QQ=A", fails(2), fails(2), fails(2)},
      // Characters outside the alphabet, white space and URL-safe symbols included.
      {"QU JD", fails(2), fails(2), fails(2)},
      {"QUJD\n", fails(4), fails(4), bytes("ABC")},
      {"QUJD\r\nQQ==", fails(4), fails(4), bytes("ABCA")},
      {"Q\nQ\r=\n=\n", fails(1), fails(1), bytes("A")},
      {"QUJD\tQQ==", fails(4), fails(4), fails(4)},
      {"AP_-", fails(2), fails(2), fails(2)},
      {"QUJD.", fails(4), fails(4), fails(4)},
  };
  for (const auto& c : cases) {
    expectOutcome(decodeBase64Padded(c.input), c.padded, "padded " + c.input);
    expectOutcome(decodeBase64Unpadded(c.input), c.unpadded, "unpadded " + c.input);
    expectOutcome(decodeBase64IgnoringLineBreaks(c.input), c.lineBreaks, "line breaks " + c.input);
  }
}

}  // namespace
}  // namespace tb
