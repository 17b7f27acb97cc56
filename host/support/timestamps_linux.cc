/*
 * Formats a time as a date in the local zone, using the C library's conversion.
 */
#include "support/timestamps.h"

#include <time.h>

namespace tb {

std::string localDateText(SystemTime time) {
  const time_t seconds = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(time));
  struct tm local {};
  // Fills the caller's struct, where localtime would use storage shared between threads.
  localtime_r(&seconds, &local);
  char text[16];
  strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

}  // namespace tb
