// The application object's window operations: modes, always-on-top and dragging.
#include "app/app.h"

namespace tb {

void App::saveExpandedBounds() {
  auto* context = this->context();
  // Saving is best effort: a failure is dropped, and without a manager or a window nothing
  // happens.
  if (windowState_ && context) (void)windowState_->saveExpanded(context);
}

Status App::SetWindowMode(const std::string& mode, std::int64_t availLeft, std::int64_t availTop,
                          std::int64_t availWidth, std::int64_t availHeight, double devicePixelRatio) {
  // The mode is checked before anything else, so an unknown one is an error even without a window.
  // placeWithoutManager relies on this check when it takes value() directly.
  if (auto size = sizeForWindowMode(mode); !size.ok()) return size.error();
  auto* context = this->context();
  if (!context) return {};
  if (windowState_) {
    // Every valid mode except the idle one expands. The manager does the placing on its own, so
    // the reported screen area and the pixel ratio go unused on this path.
    auto placed = mode == kIdleMode ? windowState_->collapse(context) : windowState_->expand(context);
    if (!placed.ok()) return placed.error();
    return {};
  }
  return placeWithoutManager(*context, mode, {availLeft, availTop, availWidth, availHeight},
                             devicePixelRatio);
}

// Windows without a manager place themselves from the screen area the page reports. The
// framework takes absolute positions, so the result is not made relative to the area.
Status App::placeWithoutManager(framework::Context& context, std::string_view mode, ScreenBounds area,
                                double ratio) {
  WindowSize modeSize = sizeForWindowMode(mode).value();
  WindowSize modeMinimum = minSizeForWindowMode(mode).value();
  framework::Point position = context.windowPosition();
  framework::Size size = context.windowSize();
  // The area, the current size and the mode's size are all scaled by the ratio before they are
  // compared, while windowPosition() is used as it comes. Leaving one of them unscaled would mix
  // units in the placement.
  ScreenBounds scaledArea = scaleScreenBounds(area, ratio);
  WindowSize current = scaleWindowSize({size.width, size.height}, ratio);
  WindowBounds bounds = adaptiveWindowBounds({position.x, position.y, current.Width, current.Height},
                                             scaleWindowSize(modeSize, ratio), scaledArea);
  framework::Point target{clampToInt(bounds.X), clampToInt(bounds.Y)};
  // Only the position is taken from the computed bounds. The size handed to the framework is the
  // unscaled mode size, in the same units that windowSize() returned before scaling.
  framework::Size logicalSize{clampToInt(modeSize.Width), clampToInt(modeSize.Height)};
  framework::Size logicalMinimum{clampToInt(modeMinimum.Width), clampToInt(modeMinimum.Height)};
  if (mode == kIdleMode) {
    // When shrinking, the minimum goes down first, since the larger minimum of the previous mode
    // could hold the window above its idle size. When growing, it goes up last, after the window
    // has been moved and enlarged, so that it does not force a resize at the old place.
    context.setMinSize(logicalMinimum);
    context.setWindowSize(logicalSize);
    context.setWindowPosition(target);
  } else {
    context.setWindowPosition(target);
    context.setWindowSize(logicalSize);
    context.setMinSize(logicalMinimum);
  }
  return {};
}

void App::SetAlwaysOnTop(bool onTop) {
  if (auto* context = this->context()) context->setAlwaysOnTop(onTop);
}

void App::BeginWindowDrag(std::int64_t x, std::int64_t y) {
  auto* context = this->context();
  if (!context) return;
  // The window is queried before the lock is taken, so dragMu_ is never held across a framework
  // call.
  framework::Point window = context->windowPosition();
  std::lock_guard<std::mutex> lock(dragMu_);
  drag_ = {true, x, y, window.x, window.y};
}

void App::MoveWindowDrag(std::int64_t x, std::int64_t y) {
  DragState drag;
  {
    std::lock_guard<std::mutex> lock(dragMu_);
    // Working on a copy lets the lock go before the window moves. A move that took its copy just
    // before EndWindowDrag may therefore still be applied once.
    drag = drag_;
  }
  auto* context = this->context();
  if (!drag.dragging || !context) return;
  // The position is always computed from the start of the drag, so rounding or skipped moves do
  // not add up. With the window starting at 100 and the pointer at 500, a pointer now at 530 gives
  // 530 + 100 - 500 = 130.
  context->setWindowPosition({clampToInt(x + drag.windowStartX - drag.pointerX),
                              clampToInt(y + drag.windowStartY - drag.pointerY)});
}

void App::EndWindowDrag() {
  std::lock_guard<std::mutex> lock(dragMu_);
  // The start coordinates stay behind, but MoveWindowDrag ignores them while the flag is false.
  drag_.dragging = false;
}

void App::bindWindowOperations(OperationTable& table) {
  table.add("SetWindowMode", true,
            bindArguments<std::string, std::int64_t, std::int64_t, std::int64_t, std::int64_t, double>(
                [this](const std::string& mode, std::int64_t left, std::int64_t top, std::int64_t width,
                       std::int64_t height, double ratio) {
                  return SetWindowMode(mode, left, top, width, height, ratio);
                }));
  table.add("SetAlwaysOnTop", true, bindArguments<bool>([this](bool onTop) { SetAlwaysOnTop(onTop); }));
  table.add("BeginWindowDrag", true, bindArguments<std::int64_t, std::int64_t>([this](std::int64_t x, std::int64_t y) {
              BeginWindowDrag(x, y);
            }));
  table.add("MoveWindowDrag", true, bindArguments<std::int64_t, std::int64_t>([this](std::int64_t x, std::int64_t y) {
              MoveWindowDrag(x, y);
            }));
  table.add("EndWindowDrag", true, bindArguments<>([this] { EndWindowDrag(); }));
}

}  // namespace tb
