/*
 * Switches the window between its expanded and idle modes and keeps the expanded bounds in the
 * store across the change. Both switches read what they need, set the size limits, apply the
 * bounds and record the new mode last, so an early return leaves the mode as it was. One mutex is
 * held throughout, including store and platform calls, so switches and saves cannot interleave.
 */
#include "window/window_state_manager.h"

#include <algorithm>

#include "support/errors.h"

namespace tb {

namespace {

// The default expanded size on the window's monitor, grown from where the window is.
Result<WindowBounds> defaultExpandedBounds(const WindowBounds& current,
                                           const std::vector<DisplayWorkArea>& areas) {
  const DisplayWorkArea* area = bestWorkArea(current, areas);
  if (!area) return Error{"no visible display work area"};
  // Capped here because the placement step moves a window but never reduces its target size. At
  // scale 1.5 the default 1600 x 840 becomes 2400 x 1260, which a 1920 x 1040 area cuts to 1920 x
  // 1040.
  WindowSize target = scaleWindowSize(kExpandedSize, area->Scale);
  if (area->Bounds.Width > 0) target.Width = std::min(target.Width, area->Bounds.Width);
  if (area->Bounds.Height > 0) target.Height = std::min(target.Height, area->Bounds.Height);
  return adaptiveWindowBounds(current, target, area->Bounds);
}

}  // namespace

std::string WindowStateManager::mode() const {
  std::lock_guard<std::mutex> lock(mu_);
  return mode_;
}

Status WindowStateManager::saveExpanded(framework::Context* context) {
  std::lock_guard<std::mutex> lock(mu_);
  return saveExpandedLocked(context);
}

// Kept apart from saveExpanded because collapse already holds mu_, and locking it twice would
// deadlock.
Status WindowStateManager::saveExpandedLocked(framework::Context* context) {
  if (mode_ != kExpandedMode) return {};
  auto bounds = platform_->bounds(context);
  if (!bounds.ok()) return bounds.error();
  return store_->save({1, bounds.value()});
}

Result<WindowBounds> WindowStateManager::expand(framework::Context* context) {
  std::lock_guard<std::mutex> lock(mu_);
  auto saved = store_->load();
  if (!saved.ok()) return saved.error();
  auto areas = platform_->workAreas(context);
  if (!areas.ok()) return areas.error();
  // Set before the bounds, as the idle limits of 92 x 92 would otherwise still apply to the larger
  // window.
  if (auto set = platform_->setConstraints(context, kExpandedMinimum, {0, 0}); !set.ok()) {
    return set.error();
  }
  ClampedBounds clamped;
  if (saved->has_value()) {
    clamped = clampSavedWindowBounds((*saved)->ExpandedBounds, kExpandedMinimum, areas.value());
  }
  WindowBounds bounds = clamped.bounds;
  // True both when nothing was saved and when the saved bounds fit no area, as ok starts out
  // false.
  if (!clamped.ok) {
    auto current = platform_->bounds(context);
    if (!current.ok()) return current.error();
    auto grown = defaultExpandedBounds(current.value(), areas.value());
    if (!grown.ok()) return grown.error();
    bounds = grown.value();
  }
  if (auto applied = platform_->applyBounds(context, bounds); !applied.ok()) return applied.error();
  mode_ = kExpandedMode;
  return bounds;
}

Result<WindowBounds> WindowStateManager::collapse(framework::Context* context) {
  std::lock_guard<std::mutex> lock(mu_);
  // Must come first, while the window still has its expanded bounds. A failed save stops the
  // collapse, so those bounds are not lost.
  if (auto saved = saveExpandedLocked(context); !saved.ok()) return saved.error();
  auto current = platform_->bounds(context);
  if (!current.ok()) return current.error();
  auto areas = platform_->workAreas(context);
  if (!areas.ok()) return areas.error();
  // Used as it stands, unscaled and at the current position, only when no monitor has a usable
  // area. Otherwise 92 at scale 1.5 becomes 138.
  WindowBounds bounds{current->X, current->Y, kIdleSize.Width, kIdleSize.Height};
  if (const DisplayWorkArea* area = bestWorkArea(current.value(), areas.value())) {
    bounds = adaptiveWindowBounds(current.value(), scaleWindowSize(kIdleSize, area->Scale), area->Bounds);
  }
  if (auto set = platform_->setConstraints(context, kIdleSize, kIdleSize); !set.ok()) return set.error();
  if (auto applied = platform_->applyBounds(context, bounds); !applied.ok()) return applied.error();
  mode_ = kIdleMode;
  return bounds;
}

}  // namespace tb
