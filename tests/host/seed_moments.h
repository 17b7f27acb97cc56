#pragma once
// Moments at which test books are first opened, so that what they are seeded with is fixed.

#include <chrono>

#include "storage/demo_calendar.h"

namespace tb::testing {

inline SystemTime utcTime(int y, unsigned mo, unsigned d, int h, int mi) {
  using namespace std::chrono;
  return SystemTime{sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi}};
}

// 09:30 on Monday 4 January 2027 in China.
inline SeedMoment chinaMorningSeed() { return {utcTime(2027, 1, 4, 1, 30), std::chrono::hours(8)}; }

}  // namespace tb::testing
