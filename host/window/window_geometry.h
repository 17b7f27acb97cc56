#pragma once
// Window modes and the geometry that places a window for them: scaling, growing into free
// space, choosing a monitor and clamping saved bounds into it.
// Thread safety: pure functions.

#include <cstdint>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace tb {

// Position of the outer frame's top-left corner and its size.
struct WindowBounds {
  std::int64_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const WindowBounds&) const = default;
};
// A monitor's work area, or the screen area the interface reports.
struct ScreenBounds {
  std::int64_t X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const ScreenBounds&) const = default;
};
struct WindowSize {
  std::int64_t Width = 0, Height = 0;
  bool operator==(const WindowSize&) const = default;
};
struct DisplayWorkArea {
  ScreenBounds Bounds;  // physical pixels
  double Scale = 1;     // monitor DPI / 96
  bool Primary = false;
};

// Window system calls take int: values beyond its range are clamped, never wrapped.
int clampToInt(std::int64_t value);

inline constexpr std::string_view kExpandedMode = "expanded";
inline constexpr std::string_view kIdleMode = "idle";

// Logical sizes of the two modes (size, then the smallest the user may make it).
inline constexpr WindowSize kExpandedSize{1600, 840};
inline constexpr WindowSize kExpandedMinimum{680, 480};
inline constexpr WindowSize kIdleSize{92, 92};

// The same by the mode's name; any other text fails with "unknown window mode %q".
Result<WindowSize> sizeForWindowMode(std::string_view mode);
Result<WindowSize> minSizeForWindowMode(std::string_view mode);

// Every value times `factor`, rounded half away from zero; a factor that is not a positive
// finite number counts as 1.
WindowSize scaleWindowSize(WindowSize size, double factor);
ScreenBounds scaleScreenBounds(ScreenBounds bounds, double factor);

// One axis of a window changing from `size` to `targetSize` inside an area: grows towards the
// side with room, shrinks towards the nearer edge, then stays inside the area.
std::int64_t adaptiveAxisPosition(std::int64_t position, std::int64_t size, std::int64_t targetSize,
                                  std::int64_t areaStart, std::int64_t areaSize);
WindowBounds adaptiveWindowBounds(WindowBounds current, WindowSize target, ScreenBounds area);

// The area overlapping `bounds` most (the earlier one on a tie); without overlap the first
// primary area, else the first one. Areas without a positive size never count.
const DisplayWorkArea* bestWorkArea(const WindowBounds& bounds, const std::vector<DisplayWorkArea>& areas);

// Saved bounds made to fit the best area: at least the minimum size (scaled by the area's
// scale), at most the area, and inside it. Not ok when no area fits.
struct ClampedBounds {
  WindowBounds bounds;
  bool ok = false;
};
ClampedBounds clampSavedWindowBounds(const WindowBounds& saved, WindowSize minimum,
                                     const std::vector<DisplayWorkArea>& areas);

}  // namespace tb
