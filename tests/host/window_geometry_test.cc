/*
 * Checks the window arithmetic, which needs no window system. Mode names give sizes, scaling turns
 * them into monitor pixels, and the axis function places a resized window within an area. Choosing
 * the best work area and clamping saved bounds build on monitor lists. All results are whole
 * numbers, so the tables expect exact values.
 */
#include "window/window_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tb {
namespace {

TEST(WindowModes, SizesAndUnknownModes) {
  EXPECT_EQ(sizeForWindowMode("expanded").value(), (WindowSize{1600, 840}));
  EXPECT_EQ(minSizeForWindowMode("expanded").value(), (WindowSize{680, 480}));
  EXPECT_EQ(sizeForWindowMode("idle").value(), (WindowSize{92, 92}));
  EXPECT_EQ(minSizeForWindowMode("idle").value(), (WindowSize{92, 92}));
  // Names match exactly: another letter case or a trailing space makes a mode unknown, and the
  // message quotes the name unchanged.
  for (const char* mode : {"Idle", "", "collapsed", "expanded "}) {
    EXPECT_EQ(sizeForWindowMode(mode).error().message,
              std::string("unknown window mode \"") + mode + "\"");
    EXPECT_FALSE(minSizeForWindowMode(mode).ok());
  }
}

TEST(WindowScaling, RoundsHalvesAwayFromZeroAndIgnoresUnusableFactors) {
  struct Case {
    double factor;
    ScreenBounds want;
  };
  const ScreenBounds in{-5, 3, 92, 1};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Position and size are both scaled. With 1.25, -5 becomes -6.25 and rounds to -6, while 3
  // becomes 3.75 and rounds to 4. Zero, negative, NaN and infinite factors leave the input as it
  // is.
  for (const Case& c : std::initializer_list<Case>{
           {1.5, {-8, 5, 138, 2}},  // -7.5 → -8, 4.5 → 5, 1.5 → 2
           {1.25, {-6, 4, 115, 1}},
           {0, {-5, 3, 92, 1}},
           {-2, {-5, 3, 92, 1}},
           {nan, {-5, 3, 92, 1}},
           {inf, {-5, 3, 92, 1}},
       }) {
    EXPECT_EQ(scaleScreenBounds(in, c.factor), c.want) << c.factor;
    EXPECT_EQ(scaleWindowSize({in.Width, in.Height}, c.factor), (WindowSize{c.want.Width, c.want.Height}))
        << c.factor;
  }
}

TEST(AdaptiveAxisPosition, GrowsIntoRoomShrinksTowardsTheNearerEdgeAndClamps) {
  struct Case {
    const char* name;
    std::int64_t position, size, target, start, length, want;
  };
  // Growing keeps the position if the target fits after it, otherwise the far edge if it fits
  // before: 700 + 200 - 400 = 500. If neither fits, the side with more room decides and the result
  // is clamped, so 900 becomes 1920 - 1600 = 320. Shrinking keeps the edge nearer to the border:
  // 1500 + 400 leaves 20 on the right, hence 1900 - 92 = 1808. An area or target of 0 returns the
  // position unchanged.
  for (const Case& c : std::initializer_list<Case>{
           {"room after", 100, 200, 400, 0, 1000, 100},
           {"no room anywhere, more after, clamped", 900, 92, 1600, 0, 1920, 320},
           {"room only before", 700, 200, 400, 0, 1000, 500},
           {"no room, more before", 880, 100, 1000, 0, 1000, 0},
           {"shrink near the right edge", 1500, 400, 92, 0, 1920, 1808},
           {"shrink near the left edge", 10, 400, 92, 0, 1920, 10},
           {"equal sizes, clamped into the area", -50, 300, 300, 0, 1000, 0},
           {"area of width 0", -5000, 300, 600, 0, 0, -5000},
           {"target 0", 5000, 300, 0, 0, 1000, 5000},
           {"target larger than the area", 300, 100, 2000, 0, 1000, 0},
           {"area with an offset", -1200, 400, 800, -1280, 1280, -1200},
       }) {
    EXPECT_EQ(adaptiveAxisPosition(c.position, c.size, c.target, c.start, c.length), c.want) << c.name;
  }
}

// Both axes shrink towards the far edge here: 1500 + 400 - 92 = 1808 across and 900 + 100 - 92 =
// 908 down. The height of 1040 has to serve the second axis.
TEST(AdaptiveWindowBounds, UsesEachAxisOfTheArea) {
  EXPECT_EQ(adaptiveWindowBounds({1500, 900, 400, 100}, {92, 92}, {0, 0, 1920, 1040}),
            (WindowBounds{1808, 908, 92, 92}));
}

// The parameters put primary before scale, the reverse of the fields they fill, because more cases
// set primary than scale.
DisplayWorkArea area(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, bool primary = false,
                     double scale = 1) {
  return {{x, y, w, h}, scale, primary};
}

TEST(BestWorkArea, LargestOverlapEarlierOnTiesThenPrimaryThenFirst) {
  struct Case {
    const char* name;
    WindowBounds bounds;
    std::vector<DisplayWorkArea> areas;
    int want;  // index, -1 for none
  };
  // The first window reaches 120 px into the left monitor and 280 px into the right one, so index
  // 1 wins. At X 1720 both get 200 px and the earlier entry wins. An area without width or height
  // is skipped even if primary, which is why the case without a primary picks index 1.
  const std::vector<Case> cases = {
      {"largest overlap", {1800, 0, 400, 400}, {area(0, 0, 1920, 1080), area(1920, 0, 1920, 1080)}, 1},
      {"equal overlap, first wins", {1720, 0, 400, 400}, {area(0, 0, 1920, 1080), area(1920, 0, 1920, 1080)}, 0},
      {"off screen: primary", {9000, 9000, 10, 10}, {area(0, 0, 1920, 1080), area(1920, 0, 800, 600, true)}, 1},
      {"off screen, no primary: first", {9000, 9000, 10, 10}, {area(0, 0, 0, 1080), area(5, 5, 10, 10)}, 1},
      {"empty areas never count", {0, 0, 100, 100}, {area(0, 0, 0, 0, true), area(0, 0, 100, 0)}, -1},
      {"no areas", {0, 0, 100, 100}, {}, -1},
      {"touching edge is no overlap", {1920, 0, 100, 100}, {area(0, 0, 1920, 1080), area(0, 2000, 10, 10, true)}, 1},
  };
  for (const Case& c : cases) {
    const DisplayWorkArea* got = bestWorkArea(c.bounds, c.areas);
    // The result points into the vector that was passed in, so subtracting its start gives the
    // index; null stands for no usable area.
    int index = got ? static_cast<int>(got - c.areas.data()) : -1;
    EXPECT_EQ(index, c.want) << c.name;
  }
}

TEST(ClampSavedWindowBounds, RaisesToTheScaledMinimumLimitsToTheAreaAndKeepsItInside) {
  struct Case {
    const char* name;
    WindowBounds saved;
    std::vector<DisplayWorkArea> areas;
    WindowBounds want;
    bool ok;
  };
  // The size is settled before the position. At scale 1.5 the minimum of 680 by 480 becomes 1020
  // by 720. A width of 5000 is cut to 1920, which leaves only X 0. At X 1800 a width of 1600 would
  // stick out, so X moves back to 1920 - 1600 = 320.
  const std::vector<Case> cases = {
      {"fits", {100, 50, 1600, 840}, {area(0, 0, 1920, 1040)}, {100, 50, 1600, 840}, true},
      {"minimum scaled by 1.5", {100, 50, 300, 200}, {area(0, 0, 2880, 1560, true, 1.5)}, {100, 50, 1020, 720}, true},
      {"wider than the area", {100, 50, 5000, 840}, {area(0, 0, 1920, 1040)}, {0, 50, 1920, 840}, true},
      {"off to the right", {1800, 900, 1600, 840}, {area(0, 0, 1920, 1040)}, {320, 200, 1600, 840}, true},
      {"left of the area", {-3000, -10, 800, 600}, {area(0, 0, 1920, 1040, true)}, {0, 0, 800, 600}, true},
      {"on the second monitor", {2000, 100, 800, 600}, {area(0, 0, 1920, 1040), area(1920, 0, 1280, 1000)}, {2000, 100, 800, 600}, true},
      {"no area", {0, 0, 800, 600}, {}, {}, false},
  };
  for (const Case& c : cases) {
    ClampedBounds got = clampSavedWindowBounds(c.saved, {680, 480}, c.areas);
    EXPECT_EQ(got.ok, c.ok) << c.name;
    // Without a usable area only ok is checked; the bounds carry no expectation.
    if (c.ok) {
      EXPECT_EQ(got.bounds, c.want) << c.name;
    }
  }
}

}  // namespace
}  // namespace tb
