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

}  // namespace tb
