/*
 * Passes window placement requests on to the framework context and turns its answers into the
 * window-state types. Each call checks the context first, and sizes and positions go through
 * clampToInt on their way to the framework. No state is kept between calls.
 */
#include "native_window_platform.h"

#include "framework/framework.h"

namespace tb {

namespace {

// Shared by the four methods, so a null context gives the same error everywhere.
const Error kNoWindow{"locate main window handle"};

framework::Size toSize(WindowSize size) { return {clampToInt(size.Width), clampToInt(size.Height)}; }

}  // namespace

Status NativeWindowPlatform::ApplyBounds(framework::Context* context, const WindowBounds& bounds) {
  if (!context) return kNoWindow;
  context->setWindowFrame({clampToInt(bounds.X), clampToInt(bounds.Y), clampToInt(bounds.Width), clampToInt(bounds.Height)});
  return {};
}

Result<WindowBounds> NativeWindowPlatform::Bounds(framework::Context* context) {
  if (!context) return kNoWindow;
  framework::Rect frame = context->windowFrame();
  // Brace initialisation rejects narrowing at compile time, so the frame's values need no clamping
  // in this direction.
  return WindowBounds{frame.x, frame.y, frame.width, frame.height};
}

Status NativeWindowPlatform::SetConstraints(framework::Context* context, WindowSize minimum,
                                            WindowSize maximum) {
  if (!context) return kNoWindow;
  context->setMaxSize(toSize(maximum));
  context->setMinSize(toSize(minimum));
  return {};
}

Result<std::vector<DisplayWorkArea>> NativeWindowPlatform::WorkAreas(framework::Context* context) {
  if (!context) return kNoWindow;
  std::vector<DisplayWorkArea> areas;
  for (const auto& monitor : context->monitorWorkAreas()) {
    const framework::Rect& a = monitor.area;
    // A scale of 0 or less is replaced by 1, so callers can divide by it.
    areas.push_back({{a.x, a.y, a.width, a.height}, monitor.scale > 0 ? monitor.scale : 1, monitor.primary});
  }
  // An empty list is an error, so a successful result holds at least one area.
  if (areas.empty()) return Error{"no display work areas"};
  return areas;
}

}  // namespace tb
