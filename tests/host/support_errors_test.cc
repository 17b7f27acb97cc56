/*
 * Pins down the exact text of error messages: how strings are quoted, how format verbs expand, how
 * real numbers are written and how system error numbers are described. Most tests walk a table of
 * inputs and expected texts, with the input or expected text printed on a mismatch. The errorf
 * tests also follow the retryable flag, which travels from a wrapped error to the new one beside
 * the text.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <limits>
#include <string>

#include "support/errors.h"

namespace tb {
namespace {

struct QuoteCase {
  std::string input;
  std::string expected;
};

TEST(QuoteTest, EscapesLikeGoQuote) {
  const QuoteCase cases[] = {
      {"Quotation", "\"Quotation\""},
      {"", "\"\""},
      {"a\tb\nc\"d\\e", R"("a\tb\nc\"d\\e")"},
      {"\a\b\f\r\v", R"("\a\b\f\r\v")"},
      {"报价单", "\"报价单\""},
      {"x\u200by", R"("x\u200by")"},
      {"\xff", R"("\xff")"},
      {"ok\xe4\xb8", R"("ok\xe4\xb8")"},      // truncated sequence: each byte escaped
      {"\xc0\xaf", R"("\xc0\xaf")"},          // overlong "/"
      {"\xed\xa0\x80", R"("\xed\xa0\x80")"},  // encoded surrogate
      {std::string("\0\x1f\x7f", 3), R"("\x00\x1f\x7f")"},
      {"\u0085", R"("\u0085")"},      // C1 control
      {"a\u00a0b", R"("a\u00a0b")"},  // no-break space
      {"\u00ad", R"("\u00ad")"},      // soft hyphen
      {"\u2028\u202e", R"("\u2028\u202e")"},
      {"\ufeff", R"("\ufeff")"},
      {"\u3000", R"("\u3000")"},
      {"\ue000", R"("\ue000")"},  // private use
      {"\U000F0000", R"("\U000f0000")"},
      {"\U000E0001", R"("\U000e0001")"},  // language tag
      {"\ufffd", "\"\ufffd\""},           // a real replacement character is printable
      {"é ü Ω Ж ａ", "\"é ü Ω Ж ａ\""},
      {"😀", "\"😀\""},
      {"'single'", "\"'single'\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quote(c.input), c.expected) << c.input;
  }
}

struct FormatCase {
  std::string format;
  std::vector<FormatArg> args;
  std::string expected;
};

TEST(FormatMessageTest, ExpandsVerbs) {
  // A bad format never fails the call; the problem is written into the text. With one argument,
  // "missing %d and %q" gives "missing 1 and %!q(MISSING)", and a verb of the wrong kind names the
  // type and value, as in "%!d(string=text)". Surplus arguments are dropped silently. The lowest
  // 64-bit integer is written as a subtraction because its magnitude does not fit a signed
  // literal.
  const FormatCase cases[] = {
      {"open customer database: %w", {Error{"disk full"}}, "open customer database: disk full"},
      {"unknown document tool %q", {"Quotation"}, "unknown document tool \"Quotation\""},
      {"unknown window mode %q", {"tab\there"}, R"(unknown window mode "tab\there")"},
      {"read asset %q: %w",
       {"/tmp/a b", Error{"is a directory"}},
       "read asset \"/tmp/a b\": is a directory"},
      {"%s|%s", {std::string("x\ny"), std::string_view("z")}, "x\ny|z"},
      {"QT-DEMO-%d", {7}, "QT-DEMO-7"},
      {"%d %d",
       {std::int64_t{-9223372036854775807 - 1}, std::uint64_t{18446744073709551615u}},
       "-9223372036854775808 18446744073709551615"},
      {"%v %v %v %v", {"text", 42, true, false}, "text 42 true false"},
      {"%v", {Error{"cause"}}, "cause"},
      {"%q", {Error{"a\"b"}}, R"("a\"b")"},
      {"100%%", {}, "100%"},
      {"%d%%", {80}, "80%"},
      {"missing %d and %q", {1}, "missing 1 and %!q(MISSING)"},
      {"%v", {}, "%!v(MISSING)"},
      {"%w", {}, "%!w(MISSING)"},
      {"surplus %s", {"a", "b"}, "surplus a"},
      {"%d", {"text"}, "%!d(string=text)"},
      {"%w", {"plain"}, "%!w(string=plain)"},
      {"%s", {5}, "%!s(int64=5)"},
      {"%x", {5}, "%!x(int64=5)"},
      {"dangling %", {}, "dangling %!(NOVERB)"},
      {"纯文本 %s", {"报价单"}, "纯文本 报价单"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatMessage(c.format, c.args), c.expected) << c.format;
  }
}

struct RealCase {
  double value;
  std::string expected;
};

TEST(FormatMessageTest, RealsUseShortestDefaultForm) {
  // The digits are the fewest that read back as the same double, hence 17 of them for 0.1 + 0.2.
  // Exponent form starts at 1e+06 on the large side, where 123456 is still plain, and below 0.0001
  // on the small side; the exponent has at least two digits. Negative zero keeps its sign.
  const RealCase cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {1.5, "1.5"},
      {3, "3"},
      {100, "100"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {123456, "123456"},
      {1e6, "1e+06"},
      {1234567, "1.234567e+06"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {-2.5e-7, "-2.5e-07"},
      {1e21, "1e+21"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto& c : cases) {
    // Comparing texts lets NaN share the loop, as a NaN value is unequal even to itself.
    EXPECT_EQ(errorf("%v", c.value).message, c.expected) << c.expected;
  }
}

TEST(ErrorfTest, BuildsErrorFromMixedArguments) {
  Error cause{"permission denied"};
  std::string path = "/data/报价.db";
  Error e = errorf("open %q (attempt %d of %v): %w", path, 2, 3u, cause);
  EXPECT_EQ(e.message, "open \"/data/报价.db\" (attempt 2 of 3): permission denied");
  // The cause was built without the flag, so wrapping it does not make the new error retryable.
  EXPECT_FALSE(e.retryable);
}

TEST(ErrorfTest, AWrappedPassingFailureStaysPassing) {
  Error locked{"database is locked", true};
  EXPECT_TRUE(errorf("create table: %w", locked).retryable);
  // The flag survives two levels of wrapping, so a caller at the top can still tell a passing lock
  // from a lasting failure.
  EXPECT_TRUE(errorf("open store: %w", errorf("create table: %w", locked)).retryable);
  EXPECT_TRUE(errorf("%s after %w", "stopped", locked).retryable);
  // Only the message text is handed over here, through %s, so the flag is lost although the
  // wording is the same as with %w.
  EXPECT_FALSE(errorf("create table: %s", locked.message).retryable);
  EXPECT_FALSE(errorf("create table: %w", Error{"disk I/O error"}).retryable);
}

struct SystemErrorCase {
  int number;
  std::string expected;
};

TEST(SystemErrorTextTest, LowerCaseDescriptions) {
  // The last row has no description to give, so the text falls back to the number itself, which
  // keeps the message useful.
  const SystemErrorCase cases[] = {
      {ENOENT, "no such file or directory"},
      {EACCES, "permission denied"},
      {EEXIST, "file exists"},
      {ENOTDIR, "not a directory"},
      {EISDIR, "is a directory"},
      {ENOSPC, "no space left on device"},
      {ECONNREFUSED, "connection refused"},
      {EIO, "input/output error"},
      {99999, "errno 99999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(systemErrorText(c.number), c.expected) << c.number;
  }
}

}  // namespace
}  // namespace tb
