#pragma once
// The main window's saved-bounds manager: places the window for each mode in physical
// pixels, restores the expanded bounds saved by an earlier run, clamped into the monitors.
// Thread safety: Expand, Collapse and SaveExpanded may be called from any thread; they run
// one at a time.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"
#include "window_geometry.h"
#include "window_state_store.h"

namespace tb::framework {
class Context;
}

namespace tb {

// What the manager needs from the window system. Bounds are physical pixels; constraints
// are logical (the toolkit scales them).
class WindowPlatform {
 public:
  virtual ~WindowPlatform() = default;
  virtual Status ApplyBounds(framework::Context* context, const WindowBounds& bounds) = 0;
  virtual Result<WindowBounds> Bounds(framework::Context* context) = 0;
  virtual Status SetConstraints(framework::Context* context, WindowSize minimum, WindowSize maximum) = 0;
  virtual Result<std::vector<DisplayWorkArea>> WorkAreas(framework::Context* context) = 0;
};

class WindowStateManager {
 public:
  WindowStateManager(std::unique_ptr<WindowStateStore> store, std::unique_ptr<WindowPlatform> platform)
      : store_(std::move(store)), platform_(std::move(platform)) {}

  // Saves the current bounds when expanded; does nothing in the idle mode.
  Status SaveExpanded(framework::Context* context);
  // Restores the saved bounds (or grows the window to the default size) and enters
  // "expanded". On failure the mode is unchanged.
  Result<WindowBounds> Expand(framework::Context* context);
  // Saves the expanded bounds, then shrinks the window to the capsule and enters "idle".
  Result<WindowBounds> Collapse(framework::Context* context);

  std::string mode() const;

 private:
  Status saveExpanded(framework::Context* context);

  std::unique_ptr<WindowStateStore> store_;
  std::unique_ptr<WindowPlatform> platform_;
  mutable std::mutex mu_;
  std::string mode_{kExpandedMode};
};

// The main window's manager for a tenant: "window-state.json" in the tenant's data folder
// and the real window. Errors: "locate user config directory: %w", or the path's own error.
Result<std::unique_ptr<WindowStateManager>> newDefaultWindowStateManager(std::string_view tenantCode);

}  // namespace tb
