#include "native_window_platform.h"

#include <limits>

#include "framework/framework.h"

namespace tb {

namespace {

const Error kNoWindow{"locate main window handle"};

int toInt(std::int64_t value) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
}

framework::Size toSize(WindowSize size) { return {toInt(size.Width), toInt(size.Height)}; }

}  // namespace

Status NativeWindowPlatform::ApplyBounds(framework::Context* context, const WindowBounds& bounds) {
  if (!context) return kNoWindow;
  context->setWindowFrame({toInt(bounds.X), toInt(bounds.Y), toInt(bounds.Width), toInt(bounds.Height)});
  return {};
}

Result<WindowBounds> NativeWindowPlatform::Bounds(framework::Context* context) {
  if (!context) return kNoWindow;
  framework::Rect frame = context->windowFrame();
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
    areas.push_back({{a.x, a.y, a.width, a.height}, monitor.scale > 0 ? monitor.scale : 1, monitor.primary});
  }
  if (areas.empty()) return Error{"no display work areas"};
  return areas;
}

}  // namespace tb
