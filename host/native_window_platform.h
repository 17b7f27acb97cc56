#pragma once
// The saved-bounds manager's view of the real window, through the framework's window
// operations (physical pixels). The framework context stands for the window handle: without
// it, every call fails with "locate main window handle".
// Thread safety: as the framework context (any thread).

#include "window_state_manager.h"

namespace tb {

class NativeWindowPlatform : public WindowPlatform {
 public:
  Status ApplyBounds(framework::Context* context, const WindowBounds& bounds) override;
  Result<WindowBounds> Bounds(framework::Context* context) override;
  // Maximum first, then minimum; never fails once the window is known.
  Status SetConstraints(framework::Context* context, WindowSize minimum, WindowSize maximum) override;
  // Fails with "no display work areas" when the toolkit knows no monitor.
  Result<std::vector<DisplayWorkArea>> WorkAreas(framework::Context* context) override;
};

}  // namespace tb
