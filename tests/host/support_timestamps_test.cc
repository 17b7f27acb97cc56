/*
 * Checks the text forms of instants in UTC and the two functions that depend on the time zone of
 * the process. Instants built by at() are compared with exact results from tables. The zone tests
 * set TZ, call tzset() and put the earlier value back at the end, because the environment is
 * shared by the whole process. The last test reads the real clock, so it checks an order and a
 * pattern instead of a fixed text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <regex>
#include <string>

#include "support/timestamps.h"

namespace tb {
namespace {

using namespace std::chrono;

// The sum must fit a signed 64-bit count of nanoseconds: the latest case below, in April 2262, is
// 9223372036854775807 ns after 1970, the very last that does.
SystemTime at(int y, unsigned mo, unsigned d, int h, int mi, int s, long long ns) {
  sys_days date{year{y} / month{mo} / day{d}};
  return SystemTime{date} + hours{h} + minutes{mi} + seconds{s} + nanoseconds{ns};
}

struct FormatCase {
  SystemTime time;
  std::string expected;
};

TEST(FormatRfc3339NanoTest, DropsTrailingFractionZeros) {
  const FormatCase cases[] = {
      {SystemTime{}, "1970-01-01T00:00:00Z"},
      {at(2026, 12, 15, 6, 28, 53, 0), "2026-12-15T06:28:53Z"},
      {at(2026, 12, 15, 6, 28, 53, 100000000), "2026-12-15T06:28:53.1Z"},
      {at(2026, 12, 15, 6, 28, 53, 123450000), "2026-12-15T06:28:53.12345Z"},
      {at(2026, 6, 1, 8, 0, 0, 123456700), "2026-06-01T08:00:00.1234567Z"},
      {at(2026, 6, 1, 8, 0, 0, 123456789), "2026-06-01T08:00:00.123456789Z"},
      {at(2026, 6, 1, 8, 0, 0, 1), "2026-06-01T08:00:00.000000001Z"},
      {at(2024, 2, 29, 23, 59, 59, 999999999), "2024-02-29T23:59:59.999999999Z"},
      {at(1969, 12, 31, 23, 59, 59, 500000000), "1969-12-31T23:59:59.5Z"},
      {at(1900, 1, 1, 0, 0, 0, 0), "1900-01-01T00:00:00Z"},
      {at(1700, 3, 1, 12, 0, 0, 0), "1700-03-01T12:00:00Z"},
      {at(2262, 4, 11, 23, 47, 16, 854775807), "2262-04-11T23:47:16.854775807Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatRfc3339Nano(c.time), c.expected);
  }
  // One nanosecond before 1970 has to round down to second -1 with a fraction of 999999999;
  // rounding toward zero would leave second 0 and a negative fraction.
  EXPECT_EQ(formatRfc3339Nano(SystemTime{} - nanoseconds{1}), "1969-12-31T23:59:59.999999999Z");
}

// Digits are cut, not rounded: 999999999 ns gives 999, where rounding would carry into 1 March.
// 7000000 ns gives 007.
TEST(FormatCompactUtcMillisTest, MillisecondsTruncatedAndZeroPadded) {
  const FormatCase cases[] = {
      {SystemTime{}, "19700101T000000000"},
      {at(2024, 2, 29, 23, 59, 59, 999999999), "20240229T235959999"},
      {at(2026, 12, 5, 6, 8, 3, 7000000), "20261205T060803007"},
      {at(1969, 12, 31, 23, 59, 59, 500000000), "19691231T235959500"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatCompactUtcMillis(c.time), c.expected);
}

// The local date follows the TZ of the process: one instant, two dates on either side of
// midnight.
TEST(LocalDateTextTest, FollowsTheTimeZone) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv; afterwards `saved` only tells an
  // unset TZ from an empty one.
  const std::string previous = saved ? saved : "";
  const SystemTime instant = at(2024, 2, 29, 23, 30, 0, 0);
  // POSIX zones count westward, so `CST-8` is eight hours ahead of UTC: 23:30 becomes 07:30 on 1
  // March, while `EST5` gives 18:30 on the same day.
  const std::pair<const char*, const char*> cases[] = {
      {"UTC0", "2024-02-29"}, {"CST-8", "2024-03-01"}, {"EST5", "2024-02-29"}, {"NZDT-13", "2024-03-01"}};
  for (const auto& [zone, expected] : cases) {
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(localDateText(instant), expected) << zone;
  }
  if (saved) setenv("TZ", previous.c_str(), 1); else unsetenv("TZ");
  tzset();
}

// The offset of the moment asked about: a zone with summer time has two.
TEST(LocalUtcOffsetTest, FollowsTheTimeZoneAndTheSeason) {
  const char* saved = std::getenv("TZ");
  const std::string previous = saved ? saved : "";
  const SystemTime winter = at(2027, 1, 15, 12, 0, 0, 0);
  const SystemTime summer = at(2027, 7, 15, 12, 0, 0, 0);
  struct Case {
    const char* zone;
    SystemTime time;
    seconds expected;
  };
  // The offset has the opposite sign to the TZ text. The CET rule runs summer time from the last
  // Sunday of March to the last Sunday of October, so January gets one hour and July two.
  const Case cases[] = {
      {"UTC0", winter, seconds(0)},
      {"CST-8", winter, hours(8)},
      {"EST5", winter, hours(-5)},
      {"NPT-5:45", winter, hours(5) + minutes(45)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", winter, hours(1)},
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer, hours(2)},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.zone, 1);
    tzset();
    EXPECT_EQ(localUtcOffset(c.time), c.expected) << c.zone;
  }
  if (saved) setenv("TZ", previous.c_str(), 1); else unsetenv("TZ");
  tzset();
}

TEST(NowUtcTest, FormatsAsCurrentUtcTime) {
  SystemTime before = time_point_cast<nanoseconds>(system_clock::now());
  SystemTime now = nowUtc();
  SystemTime after = time_point_cast<nanoseconds>(system_clock::now());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
  // A fraction has one to nine digits and never ends in zero; a whole second has no point at all.
  static const std::regex form(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{0,8}[1-9])?Z)");
  std::string text = formatRfc3339Nano(now);
  EXPECT_TRUE(std::regex_match(text, form)) << text;
}

}  // namespace
}  // namespace tb
