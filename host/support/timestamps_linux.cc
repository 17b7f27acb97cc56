/*
 * Breaks a timestamp down in the machine's time zone once, in localParts, from which the date text
 * and the UTC offset are both read.
 */
#include "support/timestamps.h"

#include <time.h>

namespace tb {

namespace {

struct tm localParts(SystemTime time) {
  const time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(time));
  struct tm local {};
  // localtime_r fills the caller's own struct, so threads do not share localtime's static buffer.
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

std::string localDateText(SystemTime time) {
  const struct tm local = localParts(time);
  char text[16];
  strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::chrono::seconds localUtcOffset(SystemTime time) {
  return std::chrono::seconds(localParts(time).tm_gmtoff);
}

}  // namespace tb
