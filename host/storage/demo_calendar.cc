/*
 * Fixes the local day of the seeding moment, reaches other dates from it by day or month steps,
 * and renders them as stored UTC text or labels. The offset is added once to find that day and
 * subtracted again when a local time is stored, so both signs must agree.
 */
#include "storage/demo_calendar.h"

#include <algorithm>
#include <cstdio>

namespace tb {

using namespace std::chrono;

SeedMoment seedMomentNow() {
  const SystemTime now = nowUtc();
  return {now, localUtcOffset(now)};
}

// Flooring after the shift gives the local day: 17:00 UTC on January 3 at +8 hours is January 4.
DemoCalendar::DemoCalendar(const SeedMoment& seeded)
    : today_(floor<days>(seeded.at + seeded.utcOffset)), utcOffset_(seeded.utcOffset) {}

DemoCalendar::Date DemoCalendar::day(int count) const { return Date{today_ + days{count}}; }

DemoCalendar::Date DemoCalendar::dayOfMonth(int months, unsigned dayOfMonth) const {
  // Month steps carry across years: November 2026 plus 3 is February 2027, where day 31 becomes
  // 28.
  const year_month month = Date{today_}.year() / Date{today_}.month() + std::chrono::months{months};
  const unsigned last = unsigned((month / std::chrono::last).day());
  return month / std::chrono::day{std::min(dayOfMonth, last)};
}

std::string DemoCalendar::at(Date date, int hours, int minutes) const {
  // At +8 hours, 07:30 is stored as 23:30 UTC of the previous day.
  const sys_seconds local{sys_days{date} + std::chrono::hours{hours} + std::chrono::minutes{minutes}};
  return formatRfc3339Nano(SystemTime{local - utcOffset_});
}

namespace {

std::string twoDigits(unsigned n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u", n);
  return buf;
}

}  // namespace

std::string isoDateText(DemoCalendar::Date date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  return buf;
}

std::string paddedMonthDayText(DemoCalendar::Date date) {
  return twoDigits(unsigned(date.month())) + "月" + twoDigits(unsigned(date.day())) + "日";
}

std::string monthDayLabel(DemoCalendar::Date date) {
  return std::to_string(unsigned(date.month())) + "月" + twoDigits(unsigned(date.day())) + "日";
}

std::string codeDateText(DemoCalendar::Date date) {
  return twoDigits(unsigned(int(date.year()) % 100)) + twoDigits(unsigned(date.month())) +
         twoDigits(unsigned(date.day()));
}

}  // namespace tb
