#pragma once
// The main window's saved-bounds manager: places the window for each mode in physical
// pixels, restores the expanded bounds saved by an earlier run, clamped into the monitors.
// Thread safety: expand, collapse and saveExpanded may be called from any thread; they run
// one at a time.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"
#include "window/window_geometry.h"
#include "window/window_state_store.h"

namespace tb::framework {
class Context;
}

namespace tb {

// What the manager needs from the window system. Bounds are physical pixels; constraints
// are logical (the toolkit scales them).
class WindowPlatform {
 public:
  virtual ~WindowPlatform() = default;
  virtual Status applyBounds(framework::Context* context, const WindowBounds& bounds) = 0;
  virtual Result<WindowBounds> bounds(framework::Context* context) = 0;
  virtual Status setConstraints(framework::Context* context, WindowSize minimum, WindowSize maximum) = 0;
  virtual Result<std::vector<DisplayWorkArea>> workAreas(framework::Context* context) = 0;
};

class WindowStateManager {
 public:
  WindowStateManager(std::unique_ptr<WindowStateStore> store, std::unique_ptr<WindowPlatform> platform)
      : store_(std::move(store)), platform_(std::move(platform)) {}

  // Saves the current bounds when expanded; does nothing in the idle mode.
  Status saveExpanded(framework::Context* context);
  // Restores the saved bounds (or grows the window to the default size) and enters
  // "expanded". On failure the mode is unchanged.
  Result<WindowBounds> expand(framework::Context* context);
  // Saves the expanded bounds, then shrinks the window to the capsule and enters "idle".
  Result<WindowBounds> collapse(framework::Context* context);

  std::string mode() const;

 private:
  // The caller holds mu_.
  Status saveExpandedLocked(framework::Context* context);

  std::unique_ptr<WindowStateStore> store_;
  std::unique_ptr<WindowPlatform> platform_;
  mutable std::mutex mu_;
  std::string mode_{kExpandedMode};
};

}  // namespace tb
