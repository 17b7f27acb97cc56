/*
 * Switches the window between its expanded and idle sizes and carries the expanded bounds through
 * the store. Both changes set the size constraints before they apply bounds and record the mode
 * last, so an early return leaves the mode as it was. The public calls hold mu_ throughout,
 * platform and file work included.
 */
#include "window_state_manager.h"

#include <algorithm>

#include "native_window_platform.h"
#include "support/errors.h"
#include "tenant_local_paths.h"
#include "user_dirs.h"

namespace tb {

namespace {

// The default expanded size on the window's monitor, grown from where the window is.
Result<WindowBounds> defaultExpandedBounds(const WindowBounds& current,
                                           const std::vector<DisplayWorkArea>& areas) {
  const DisplayWorkArea* area = bestWorkArea(current, areas);
  if (!area) return Error{"no visible display work area"};
  WindowSize target = scaleWindowSize(kExpandedSize, area->Scale);
  // Caps the scaled size at the work area, axis by axis: a target 1500 wide on an area 1280 wide
  // becomes 1280. An area width or height of 0 caps nothing; without that test the target would
  // shrink to 0.
  if (area->Bounds.Width > 0) target.Width = std::min(target.Width, area->Bounds.Width);
  if (area->Bounds.Height > 0) target.Height = std::min(target.Height, area->Bounds.Height);
  return AdaptiveWindowBounds(current, target, area->Bounds);
}

}  // namespace

std::string WindowStateManager::mode() const {
  std::lock_guard<std::mutex> lock(mu_);
  return mode_;
}

Status WindowStateManager::SaveExpanded(framework::Context* context) {
  std::lock_guard<std::mutex> lock(mu_);
  return saveExpanded(context);
}

// Expects mu_ to be held already. Collapse calls this one under its own lock, because a thread
// must not lock a std::mutex twice.
Status WindowStateManager::saveExpanded(framework::Context* context) {
  if (mode_ != kExpandedMode) return {};
  auto bounds = platform_->Bounds(context);
  if (!bounds.ok()) return bounds.error();
  return store_->Save({1, bounds.value()});
}

Result<WindowBounds> WindowStateManager::Expand(framework::Context* context) {
  std::lock_guard<std::mutex> lock(mu_);
  auto saved = store_->Load();
  if (!saved.ok()) return saved.error();
  auto areas = platform_->WorkAreas(context);
  if (!areas.ok()) return areas.error();
  // Collapse pins minimum and maximum to kIdleSize, so those limits are replaced before larger
  // bounds are applied.
  if (auto set = platform_->SetConstraints(context, kExpandedMinimum, {0, 0}); !set.ok()) {
    return set.error();
  }
  ClampedBounds clamped;
  if (saved->has_value()) {
    clamped = clampSavedWindowBounds((*saved)->ExpandedBounds, kExpandedMinimum, areas.value());
  }
  WindowBounds bounds = clamped.bounds;
  if (!clamped.ok) {
    auto current = platform_->Bounds(context);
    if (!current.ok()) return current.error();
    auto grown = defaultExpandedBounds(current.value(), areas.value());
    if (!grown.ok()) return grown.error();
    bounds = grown.value();
  }
  if (auto applied = platform_->ApplyBounds(context, bounds); !applied.ok()) return applied.error();
  mode_ = kExpandedMode;
  return bounds;
}

Result<WindowBounds> WindowStateManager::Collapse(framework::Context* context) {
  std::lock_guard<std::mutex> lock(mu_);
  // Must come first, while the window still has its expanded bounds and mode_ still says so. A
  // failed save stops the collapse.
  if (auto saved = saveExpanded(context); !saved.ok()) return saved.error();
  auto current = platform_->Bounds(context);
  if (!current.ok()) return current.error();
  auto areas = platform_->WorkAreas(context);
  if (!areas.ok()) return areas.error();
  // Used when no work area matches: the same top-left corner with the idle size unscaled, as there
  // is no monitor scale to apply.
  WindowBounds bounds{current->X, current->Y, kIdleSize.Width, kIdleSize.Height};
  if (const DisplayWorkArea* area = bestWorkArea(current.value(), areas.value())) {
    bounds = AdaptiveWindowBounds(current.value(), scaleWindowSize(kIdleSize, area->Scale), area->Bounds);
  }
  if (auto set = platform_->SetConstraints(context, kIdleSize, kIdleSize); !set.ok()) return set.error();
  if (auto applied = platform_->ApplyBounds(context, bounds); !applied.ok()) return applied.error();
  mode_ = kIdleMode;
  return bounds;
}

Result<std::unique_ptr<WindowStateManager>> newDefaultWindowStateManager(std::string_view tenantCode) {
  auto configDir = userConfigDir();
  if (!configDir.ok()) return errorf("locate user config directory: %w", configDir.error());
  auto path = windowStatePath(configDir.value(), tenantCode);
  if (!path.ok()) return path.error();
  return std::make_unique<WindowStateManager>(std::make_unique<FileWindowStateStore>(path.value()),
                                              std::make_unique<NativeWindowPlatform>());
}

}  // namespace tb
