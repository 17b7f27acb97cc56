#pragma once
// The calendar the demonstration records are dated by. A book is seeded once, the first time
// it is opened, and its records are dated from that day (the local calendar day of the
// seeding moment), so a new book looks current whenever it is first opened. Local times of
// day become stored UTC times through the one UTC offset in force at the seeding moment: the
// records depend on nothing but that day and that offset, as do the interface's own
// browser-mode copies, which follow the same rule.
// Thread safety: immutable value; seedMomentNow() reads the clock and the time zone.

#include <chrono>
#include <string>

#include "support/timestamps.h"

namespace tb {

struct SeedMoment {
  SystemTime at;
  std::chrono::seconds utcOffset;  // local time minus UTC at `at`
};

// This moment, with this machine's UTC offset now.
SeedMoment seedMomentNow();

class DemoCalendar {
 public:
  using Date = std::chrono::year_month_day;

  explicit DemoCalendar(const SeedMoment& seeded);

  // The seed day moved by `days` (negative: before it).
  Date day(int days) const;
  // Day `dayOfMonth` of the month `months` after the seed day's month (negative: before),
  // or that month's last day when it is shorter.
  Date dayOfMonth(int months, unsigned dayOfMonth) const;
  // The stored UTC text of `date` at the local time of day hours:minutes.
  std::string at(Date date, int hours, int minutes) const;

 private:
  std::chrono::sys_days today_;
  std::chrono::seconds utcOffset_;
};

// "2027-01-04".
std::string isoDateText(DemoCalendar::Date date);
// "01月04日", as communications and analyses are dated.
std::string paddedMonthDayText(DemoCalendar::Date date);
// "1月04日", as follow-up labels name a day.
std::string monthDayLabel(DemoCalendar::Date date);
// "270104", as quotation and order codes carry their day.
std::string codeDateText(DemoCalendar::Date date);

}  // namespace tb
