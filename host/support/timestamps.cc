/*
 * Turns UTC time points into text by splitting them into a calendar day and the time since its
 * midnight. One format drops trailing zeros from the fraction, the other has a fixed width.
 */
#include "support/timestamps.h"

#include <cstdio>

namespace tb {

SystemTime nowUtc() {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

std::string formatRfc3339Nano(SystemTime time) {
  using namespace std::chrono;
  // floor rounds towards the past, so times before 1970 still get a non-negative time of day: one
  // nanosecond before the epoch is 1969-12-31 at 23:59:59.999999999.
  auto day = floor<days>(time);
  year_month_day date{day};
  hh_mm_ss<nanoseconds> clock{time - day};
  char buf[64];
  int length =
      std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02lld", int(date.year()),
                    unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                    int(clock.minutes().count()), static_cast<long long>(clock.seconds().count()));
  std::string out(buf, static_cast<std::size_t>(length));
  long long fraction = clock.subseconds().count();
  if (fraction != 0) {
    // Padding to nine digits keeps leading zeros: 5000000 ns becomes ".005000000", then ".005".
    // The fraction is not zero here, so a digit always remains after the point.
    std::snprintf(buf, sizeof buf, ".%09lld", fraction);
    std::string digits(buf);
    digits.erase(digits.find_last_not_of('0') + 1);
    out += digits;
  }
  out += 'Z';
  return out;
}

std::string formatCompactUtcMillis(SystemTime time) {
  using namespace std::chrono;
  auto day = floor<days>(time);
  year_month_day date{day};
  // Cuts off rather than rounds, so 59.9996 s stays 59.999 and never carries into the next minute.
  hh_mm_ss<milliseconds> clock{floor<milliseconds>(time - day)};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02u%02uT%02d%02d%02lld%03lld", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                int(clock.minutes().count()), static_cast<long long>(clock.seconds().count()),
                static_cast<long long>(clock.subseconds().count()));
  return buf;
}

}  // namespace tb
