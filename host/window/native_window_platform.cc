/*
 * Carries the window manager's requests to the framework context, narrowing 64-bit geometry to the
 * framework's int by clamping and widening it on the way back. Each method tests the context for
 * null before using it and returns one shared error. No scaling happens here; values pass through
 * in the units the caller chose.
 */
#include "window/native_window_platform.h"

#include "framework/framework.h"
#include "platform/user_dirs.h"
#include "storage/tenant_local_paths.h"
#include "support/errors.h"

namespace tb {

namespace {

const Error kNoWindow{"locate main window handle"};

framework::Size toSize(WindowSize size) { return {clampToInt(size.Width), clampToInt(size.Height)}; }

}  // namespace

Status NativeWindowPlatform::applyBounds(framework::Context* context, const WindowBounds& bounds) {
  if (!context) return kNoWindow;
  context->setWindowFrame({clampToInt(bounds.X), clampToInt(bounds.Y), clampToInt(bounds.Width), clampToInt(bounds.Height)});
  return {};
}

Result<WindowBounds> NativeWindowPlatform::bounds(framework::Context* context) {
  if (!context) return kNoWindow;
  framework::Rect frame = context->windowFrame();
  return WindowBounds{frame.x, frame.y, frame.width, frame.height};
}

Status NativeWindowPlatform::setConstraints(framework::Context* context, WindowSize minimum,
                                            WindowSize maximum) {
  if (!context) return kNoWindow;
  // When the window leaves the idle mode, this replaces the 92 x 92 maximum before the minimum
  // rises to 680 x 480, so the new minimum never meets the old maximum.
  context->setMaxSize(toSize(maximum));
  context->setMinSize(toSize(minimum));
  return {};
}

Result<std::vector<DisplayWorkArea>> NativeWindowPlatform::workAreas(framework::Context* context) {
  if (!context) return kNoWindow;
  std::vector<DisplayWorkArea> areas;
  for (const auto& monitor : context->monitorWorkAreas()) {
    const framework::Rect& a = monitor.area;
    // A scale that is zero, negative or not a number is stored as 1.
    areas.push_back({{a.x, a.y, a.width, a.height}, monitor.scale > 0 ? monitor.scale : 1, monitor.primary});
  }
  if (areas.empty()) return Error{"no display work areas"};
  return areas;
}

Result<std::unique_ptr<WindowStateManager>> newDefaultWindowStateManager(std::string_view tenantCode) {
  // Both paths are resolved first, so a manager is only built once its store has a file to use.
  auto configDir = userConfigDir();
  if (!configDir.ok()) return errorf("locate user config directory: %w", configDir.error());
  auto path = windowStatePath(configDir.value(), tenantCode);
  if (!path.ok()) return path.error();
  return std::make_unique<WindowStateManager>(std::make_unique<FileWindowStateStore>(path.value()),
                                              std::make_unique<NativeWindowPlatform>());
}

}  // namespace tb
