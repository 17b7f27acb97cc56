/*
 * Computes where a window goes and how large it is, using integers and no stored state. Saved
 * bounds are first matched to a monitor, then given a size between the scaled minimum and the work
 * area, and only then a position, because the position limits depend on the final size. Mode
 * changes treat the horizontal and vertical axes separately with the same rule.
 */
#include "window/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "support/errors.h"

namespace tb {

int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                    std::numeric_limits<int>::max()));
}

namespace {

struct ModeSizes {
  WindowSize size, minimum;
};

Result<ModeSizes> modeSizes(std::string_view mode) {
  if (mode == kExpandedMode) return ModeSizes{kExpandedSize, kExpandedMinimum};
  // Size and minimum are the same here.
  if (mode == kIdleMode) return ModeSizes{kIdleSize, kIdleSize};
  return errorf("unknown window mode %q", mode);
}

double usableFactor(double factor) {
  if (!std::isfinite(factor) || !(factor > 0)) return 1;
  return factor;
}

std::int64_t scaled(std::int64_t value, double factor) {
  // For example, 680 at a factor of 1.25 gives 850, and 5 at 1.5 gives 7.5, which becomes 8.
  return static_cast<std::int64_t>(std::llround(static_cast<double>(value) * factor));
}

std::int64_t overlap(const WindowBounds& b, const ScreenBounds& a) {
  std::int64_t width = std::min(b.X + b.Width, a.X + a.Width) - std::max(b.X, a.X);
  std::int64_t height = std::min(b.Y + b.Height, a.Y + a.Height) - std::max(b.Y, a.Y);
  // Both sides are tested before multiplying, since two negative lengths would give a positive
  // area for rectangles that are apart on both axes. A window at X 1800 with width 200 shares 120
  // columns with a monitor spanning 0 to 1920.
  if (width <= 0 || height <= 0) return 0;
  return width * height;
}

bool hasArea(const DisplayWorkArea& area) {
  return area.Bounds.Width > 0 && area.Bounds.Height > 0;
}

// Limits `position` so that [position, position + size) stays in the area; the area's start
// wins when the size does not fit.
std::int64_t clampToArea(std::int64_t position, std::int64_t size, std::int64_t start,
                         std::int64_t length) {
  std::int64_t last = start + length - size;
  // std::clamp needs its lower limit not to exceed the upper one. A size of 1000 in a length of
  // 800 from 0 would make the upper limit -200, so the start is returned instead.
  if (last < start) return start;
  return std::clamp(position, start, last);
}

}  // namespace

Result<WindowSize> sizeForWindowMode(std::string_view mode) {
  auto sizes = modeSizes(mode);
  if (!sizes.ok()) return sizes.error();
  return sizes->size;
}

Result<WindowSize> minSizeForWindowMode(std::string_view mode) {
  auto sizes = modeSizes(mode);
  if (!sizes.ok()) return sizes.error();
  return sizes->minimum;
}

WindowSize scaleWindowSize(WindowSize size, double factor) {
  double f = usableFactor(factor);
  return {scaled(size.Width, f), scaled(size.Height, f)};
}

ScreenBounds scaleScreenBounds(ScreenBounds bounds, double factor) {
  double f = usableFactor(factor);
  return {scaled(bounds.X, f), scaled(bounds.Y, f), scaled(bounds.Width, f), scaled(bounds.Height, f)};
}

std::int64_t adaptiveAxisPosition(std::int64_t position, std::int64_t size, std::int64_t targetSize,
                                  std::int64_t areaStart, std::int64_t areaSize) {
  if (areaSize < 1 || targetSize < 1) return position;
  std::int64_t end = position + size;
  std::int64_t spaceAfter = areaStart + areaSize - end;
  std::int64_t spaceBefore = position - areaStart;
  if (targetSize > size) {
    std::int64_t growth = targetSize - size;
    // By default the start stays and the far end moves. The end is held instead when the room
    // after it is too small and the side before has enough, or at least more. Growing 92 to 1600
    // at position 1500 in an area of 0 to 1920 leaves 328 after and 1500 before, so the position
    // becomes 1592 - 1600 = -8, which the final clamp turns into 0.
    if (spaceAfter < growth && (spaceBefore >= growth || spaceAfter < spaceBefore)) {
      position = end - targetSize;
    }
  } else if (targetSize < size && spaceAfter < spaceBefore) {
    // Shrinking 1600 to 92 at position 300 in the same area leaves 20 after the end and 300
    // before, so the end at 1900 is held and the position becomes 1808. Equal room keeps the
    // start.
    position = end - targetSize;
  }
  return clampToArea(position, targetSize, areaStart, areaSize);
}

WindowBounds adaptiveWindowBounds(WindowBounds current, WindowSize target, ScreenBounds area) {
  return {adaptiveAxisPosition(current.X, current.Width, target.Width, area.X, area.Width),
          adaptiveAxisPosition(current.Y, current.Height, target.Height, area.Y, area.Height),
          target.Width, target.Height};
}

const DisplayWorkArea* bestWorkArea(const WindowBounds& bounds, const std::vector<DisplayWorkArea>& areas) {
  const DisplayWorkArea* best = nullptr;
  std::int64_t bestOverlap = 0;
  for (const auto& area : areas) {
    if (!hasArea(area)) continue;
    std::int64_t shared = overlap(bounds, area.Bounds);
    // Strictly greater, so a tie keeps the earlier area and zero overlap never wins. The returned
    // pointer refers into the caller's vector and is valid only as long as that vector is
    // unchanged.
    if (shared > bestOverlap) {
      best = &area;
      bestOverlap = shared;
    }
  }
  if (best) return best;
  for (const auto& area : areas) {
    if (hasArea(area) && area.Primary) return &area;
  }
  for (const auto& area : areas) {
    if (hasArea(area)) return &area;
  }
  return nullptr;
}

ClampedBounds clampSavedWindowBounds(const WindowBounds& saved, WindowSize minimum,
                                     const std::vector<DisplayWorkArea>& areas) {
  const DisplayWorkArea* area = bestWorkArea(saved, areas);
  if (!area) return {};
  // The minimum is logical while saved bounds are physical, so 680 becomes 1020 on a monitor with
  // scale 1.5.
  WindowSize min = scaleWindowSize(minimum, area->Scale);
  const ScreenBounds& work = area->Bounds;
  WindowBounds out;
  // The work area is applied last and so beats the minimum: a minimum of 1020 in an area 1000 wide
  // gives 1000.
  out.Width = std::min(std::max(saved.Width, min.Width), work.Width);
  out.Height = std::min(std::max(saved.Height, min.Height), work.Height);
  out.X = clampToArea(saved.X, out.Width, work.X, work.Width);
  out.Y = clampToArea(saved.Y, out.Height, work.Y, work.Height);
  return {out, out.Width > 0 && out.Height > 0};
}

}  // namespace tb
