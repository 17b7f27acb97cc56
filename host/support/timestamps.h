#pragma once
// RFC 3339 UTC timestamps as stored by every store: up to nine fractional digits with
// trailing zeros dropped (no fraction at all when it is zero), ending in "Z".
// SystemTime counts nanoseconds in 64 bits, so it spans 1677-09-21 to 2262-04-11.
// Thread safety: pure functions except nowUtc().

#include <chrono>
#include <string>

namespace tb {

using SystemTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

SystemTime nowUtc();
std::string formatRfc3339Nano(SystemTime time);
// "20240229T235959123": UTC to the millisecond, for names that sort by time.
std::string formatCompactUtcMillis(SystemTime time);
// "2024-02-29": the date in this machine's time zone (Linux: timestamps_linux.cc).
std::string localDateText(SystemTime time);
// Local time minus UTC at `time` in this machine's time zone (Linux: timestamps_linux.cc).
std::chrono::seconds localUtcOffset(SystemTime time);

}  // namespace tb
