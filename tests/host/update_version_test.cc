/*
 * Checks the parsing of x.y.z version texts and their comparison. Parsing yields three unsigned
 * 64-bit numbers or an error quoting the input; comparing yields -1, 0 or 1, or the parse error of
 * whichever side is malformed.
 */
#include <gtest/gtest.h>

#include "update/update_version.h"

namespace tb {
namespace {

TEST(UpdateVersion, ParsesOnlyPlainTriples) {
  struct Case {
    const char* text;
    bool ok;
    std::uint64_t major, minor, patch;
    const char* error;
  };
  // White space at the ends is allowed, but a leading zero, a prefix or a suffix is not. The
  // largest 64-bit value passes; one more has the right shape and gets the separate out-of-range
  // error. Messages quote the untrimmed text, as " 1.2.x" shows.
  const Case cases[] = {
      {"1.2.3", true, 1, 2, 3, ""},
      {" 1.2.3 \n", true, 1, 2, 3, ""},
      {"0.0.0", true, 0, 0, 0, ""},
      {"18446744073709551615.0.1", true, UINT64_MAX, 0, 1, ""},
      {"01.2.3", false, 0, 0, 0, "版本号 \"01.2.3\" 不是 x.y.z 格式"},
      {"1.2", false, 0, 0, 0, "版本号 \"1.2\" 不是 x.y.z 格式"},
      {"v1.2.3", false, 0, 0, 0, "版本号 \"v1.2.3\" 不是 x.y.z 格式"},
      {"1.2.3-beta", false, 0, 0, 0, "版本号 \"1.2.3-beta\" 不是 x.y.z 格式"},
      {"1..3", false, 0, 0, 0, "版本号 \"1..3\" 不是 x.y.z 格式"},
      {"1.2.3.4", false, 0, 0, 0, "版本号 \"1.2.3.4\" 不是 x.y.z 格式"},
      {" 1.2.x", false, 0, 0, 0, "版本号 \" 1.2.x\" 不是 x.y.z 格式"},
      {"", false, 0, 0, 0, "版本号 \"\" 不是 x.y.z 格式"},
      {"18446744073709551616.0.0", false, 0, 0, 0,
       "解析版本号 \"18446744073709551616.0.0\": number \"18446744073709551616\" is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Result<Version> v = parseVersion(c.text);
    // ASSERT leaves the test here, because the lines below read either the error or the value and
    // need the matching outcome.
    ASSERT_EQ(v.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(v.error().message, c.error);
      continue;
    }
    EXPECT_EQ(v->major, c.major);
    EXPECT_EQ(v->minor, c.minor);
    EXPECT_EQ(v->patch, c.patch);
  }
}

TEST(UpdateVersion, ComparesNumerically) {
  struct Case {
    const char *a, *b;
    int order;
  };
  // Parts compare as numbers: 0.10.0 is above 0.9.9, although as text "1" sorts before "9".
  const Case cases[] = {
      {"0.10.0", "0.9.9", 1}, {"0.9.9", "0.10.0", -1}, {"1.0.0", "0.99.99", 1},
      {"0.3.7", "0.3.7", 0},  {"0.3.7", " 0.3.7", 0},  {"0.3.10", "0.3.9", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    Result<int> order = compareVersions(c.a, c.b);
    ASSERT_TRUE(order.ok());
    EXPECT_EQ(*order, c.order);
  }
  EXPECT_EQ(compareVersions("0.3.7", "x").error().message, "版本号 \"x\" 不是 x.y.z 格式");
  EXPECT_EQ(compareVersions("y", "0.3.7").error().message, "版本号 \"y\" 不是 x.y.z 格式");
}

}  // namespace
}  // namespace tb
