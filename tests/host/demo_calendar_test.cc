/*
 * Checks the calendar arithmetic that places demonstration records in time. A DemoCalendar is
 * built from a moment in UTC and an offset; together they fix its day zero, from which days and
 * months are counted, and at() turns a local time of day back into UTC text. The functions that
 * write dates need no calendar. Each test runs through a table of independent cases.
 */
#include "storage/demo_calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "seed_moments.h"

namespace tb {
namespace {

using namespace std::chrono;
using testing::utcTime;
using Date = DemoCalendar::Date;

TEST(DemoCalendarTest, TheSeedDayIsTheLocalDayOfTheSeedingMoment) {
  struct Case {
    const char* name;
    SeedMoment seeded;
    Date today;
  };
  // The offset is added before the day is taken: 20:00 on 31 December plus 8 hours is 04:00 on 1
  // January. In the last two cases the sum is exactly 00:00, which already belongs to the new day.
  const Case cases[] = {
      {"UTC", {utcTime(2027, 12, 31, 23, 59), hours(0)}, year{2027} / 12 / 31},
      {"east of UTC, already next year", {utcTime(2027, 12, 31, 20, 0), hours(8)}, year{2028} / 1 / 1},
      {"west of UTC, still last year", {utcTime(2028, 1, 1, 3, 0), hours(-5)}, year{2027} / 12 / 31},
      {"a quarter-hour offset", {utcTime(2027, 1, 31, 18, 15), hours(5) + minutes(45)}, year{2027} / 2 / 1},
      {"the first minute of the day", {utcTime(2028, 2, 28, 10, 0), hours(14)}, year{2028} / 2 / 29},
  };
  for (const Case& c : cases) {
    const DemoCalendar calendar(c.seeded);
    EXPECT_EQ(calendar.day(0), c.today) << c.name;
  }
}

// dayOfMonth() takes a month relative to today and a day in it. A day the month lacks becomes its
// last one: the 31st of February gives the 28th in 2027 and the 29th in 2028.
TEST(DemoCalendarTest, DaysAndMonthsAreCountedOnTheCalendar) {
  struct Case {
    const char* name;
    Date today;
    Date got;
    Date want;
  };
  // Midnight UTC with no offset makes the given date the calendar's day zero.
  auto on = [](Date today) { return DemoCalendar({sys_days{today}, hours(0)}); };
  const Case cases[] = {
      {"into the next year", year{2027} / 12 / 31, on(year{2027} / 12 / 31).day(1), year{2028} / 1 / 1},
      {"back over a leap day", year{2028} / 3 / 1, on(year{2028} / 3 / 1).day(-1), year{2028} / 2 / 29},
      {"250 days back", year{2027} / 1 / 4, on(year{2027} / 1 / 4).day(-250), year{2026} / 4 / 29},
      {"last month from January", year{2027} / 1 / 31, on(year{2027} / 1 / 31).dayOfMonth(-1, 20), year{2026} / 12 / 20},
      {"a day February lacks", year{2027} / 3 / 30, on(year{2027} / 3 / 30).dayOfMonth(-1, 31), year{2027} / 2 / 28},
      {"a leap February", year{2028} / 3 / 30, on(year{2028} / 3 / 30).dayOfMonth(-1, 31), year{2028} / 2 / 29},
      {"two months back", year{2027} / 1 / 4, on(year{2027} / 1 / 4).dayOfMonth(-2, 15), year{2026} / 11 / 15},
      {"this month's first", year{2027} / 12 / 31, on(year{2027} / 12 / 31).dayOfMonth(0, 1), year{2027} / 12 / 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(DemoCalendarTest, LocalTimesOfDayAreStoredInUtc) {
  struct Case {
    std::chrono::seconds offset;
    Date date;
    int hours, minutes;
    const char* want;
  };
  const Case cases[] = {
      {hours(8), year{2027} / 1 / 3, 14, 28, "2027-01-03T06:28:00Z"},
      {hours(-5), year{2027} / 12 / 31, 22, 0, "2028-01-01T03:00:00Z"},
      {hours(14), year{2028} / 2 / 29, 10, 0, "2028-02-28T20:00:00Z"},
      {hours(5) + minutes(45), year{2027} / 1 / 24, 16, 0, "2027-01-24T10:15:00Z"},
  };
  for (const Case& c : cases) {
    // The calendar's own moment lies in June, away from all the dates asked for: at() depends on
    // the date passed in and the offset. So 22:00 at five hours west is 03:00Z on the next day.
    const DemoCalendar calendar({utcTime(2027, 6, 1, 0, 0), c.offset});
    EXPECT_EQ(calendar.at(c.date, c.hours, c.minutes), c.want);
  }
}

TEST(DemoCalendarTest, DatesAreWrittenAsTheRecordsShowThem) {
  struct Case {
    std::string got;
    const char* want;
  };
  // The two month-day forms differ only in the month, 01月 against 8月; both pad the day.
  const Case cases[] = {
      {isoDateText(year{2028} / 2 / 29), "2028-02-29"},
      {isoDateText(year{2027} / 1 / 4), "2027-01-04"},
      {paddedMonthDayText(year{2027} / 1 / 4), "01月04日"},
      {paddedMonthDayText(year{2026} / 12 / 27), "12月27日"},
      {monthDayLabel(year{2027} / 8 / 2), "8月02日"},
      {monthDayLabel(year{2027} / 12 / 25), "12月25日"},
      {codeDateText(year{2027} / 1 / 4), "270104"},
      {codeDateText(year{2030} / 10 / 5), "301005"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
}  // namespace tb
