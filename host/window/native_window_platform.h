#pragma once
// The saved-bounds manager's view of the real window, through the framework's window
// operations (physical pixels). The framework context stands for the window handle: without
// it, every call fails with "locate main window handle".
// Thread safety: as the framework context (any thread).

#include "window/window_state_manager.h"

namespace tb {

class NativeWindowPlatform : public WindowPlatform {
 public:
  Status applyBounds(framework::Context* context, const WindowBounds& bounds) override;
  Result<WindowBounds> bounds(framework::Context* context) override;
  // Maximum first, then minimum; never fails once the window is known.
  Status setConstraints(framework::Context* context, WindowSize minimum, WindowSize maximum) override;
  // Fails with "no display work areas" when the toolkit knows no monitor.
  Result<std::vector<DisplayWorkArea>> workAreas(framework::Context* context) override;
};

// The main window's manager for a tenant: "window-state.json" in the tenant's data folder
// and the real window. Errors: "locate user config directory: %w", or the path's own error.
Result<std::unique_ptr<WindowStateManager>> newDefaultWindowStateManager(std::string_view tenantCode);

}  // namespace tb
