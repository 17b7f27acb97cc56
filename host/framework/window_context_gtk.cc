// The window operations handed to the hooks (WebView2/Win32 counterparts: GetWindowRect,
// SetWindowPos, WM_GETMINMAXINFO, HWND_TOPMOST, PostQuitMessage; EnumDisplayMonitors +
// GetMonitorInfoW + GetDpiForMonitor → GdkMonitor work area, scale factor and primary flag).
// Every call runs on the main thread; positions are physical pixels, sizes logical ones.
#include <algorithm>
#include <memory>

#include "framework/backend_gtk.h"

namespace tb::framework::gtk {

namespace {

using main_thread::call;
using main_thread::invokeAndWait;

// Never below 1, because callers divide by it.
int scaleOf(GtkWindow* window) {
  return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window)));
}

}  // namespace

// Takes no reference to the window or loop, so both must outlive this object. The minimum size is
// only stored; applyGeometry is what hands it to GTK.
WindowContext::WindowContext(GtkWindow* window, GMainLoop* loop, FileDialogs& dialogs, Size minSize)
    : window_(window), loop_(loop), dialogs_(dialogs), min_(minSize) {}

Point WindowContext::windowPosition() {
  return call<Point>([&] {
    int x = 0, y = 0, scale = scaleOf(window_);
    gtk_window_get_position(window_, &x, &y);
    // GTK reports logical units: at scale 2, (100, 50) becomes (200, 100) physical pixels.
    return Point{x * scale, y * scale};
  });
}

void WindowContext::setWindowPosition(Point position) {
  invokeAndWait([&] {
    int scale = scaleOf(window_);
    // Integer division drops the remainder: at scale 2 an x of 201 moves the window to 100, which
    // reads back as 200.
    gtk_window_move(window_, position.x / scale, position.y / scale);
  });
}

Size WindowContext::windowSize() {
  return call<Size>([&] {
    Size size;
    gtk_window_get_size(window_, &size.width, &size.height);
    return size;
  });
}

void WindowContext::setWindowSize(Size size) {
  // GTK requires sizes above zero, so zero and negative values become 1.
  invokeAndWait(
      [&] { gtk_window_resize(window_, std::max(1, size.width), std::max(1, size.height)); });
}

void WindowContext::setMinSize(Size size) {
  invokeAndWait([&] {
    // Stored inside the call, so that min_ changes on the main thread, where applyGeometry reads
    // it.
    min_ = size;
    applyGeometry();
  });
}

void WindowContext::setMaxSize(Size size) {
  invokeAndWait([&] {
    max_ = size;
    applyGeometry();
  });
}

void WindowContext::setAlwaysOnTop(bool onTop) {
  invokeAndWait([&] { gtk_window_set_keep_above(window_, onTop); });
}

// Unlike windowSize, this gives width and height in physical pixels too, the unit setWindowFrame
// expects back.
Rect WindowContext::windowFrame() {
  return call<Rect>([&] {
    int x = 0, y = 0, width = 0, height = 0, scale = scaleOf(window_);
    gtk_window_get_position(window_, &x, &y);
    gtk_window_get_size(window_, &width, &height);
    return Rect{x * scale, y * scale, width * scale, height * scale};
  });
}

void WindowContext::setWindowFrame(Rect frame) {
  invokeAndWait([&] {
    int scale = scaleOf(window_);
    gtk_window_move(window_, frame.x / scale, frame.y / scale);
    gtk_window_resize(window_, std::max(1, frame.width / scale), std::max(1, frame.height / scale));
  });
}

std::vector<MonitorWorkArea> WindowContext::monitorWorkAreas() {
  return call<std::vector<MonitorWorkArea>>([&] {
    std::vector<MonitorWorkArea> areas;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
    int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display, i);
      if (!monitor) continue;
      GdkRectangle work{};
      gdk_monitor_get_workarea(monitor, &work);
      int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
      // Each area is scaled by its own monitor's factor, not by the window's. The factor is also
      // passed on, so a caller can get back to logical units.
      areas.push_back({{work.x * scale, work.y * scale, work.width * scale, work.height * scale},
                       static_cast<double>(scale), gdk_monitor_is_primary(monitor) != FALSE});
    }
    return areas;
  });
}

// Returns without waiting for the loop to end. The flag is set before the request is queued, so it
// already holds when the loop stops.
void WindowContext::quit() {
  quitRequested_ = true;
  // The queued request may run after run() returned; it keeps its own reference.
  std::shared_ptr<GMainLoop> loop(g_main_loop_ref(loop_), g_main_loop_unref);
  main_thread::post([loop] {
    // If the loop has already ended, the late request does nothing.
    if (g_main_loop_is_running(loop.get())) g_main_loop_quit(loop.get());
  });
}

Result<std::vector<std::string>> WindowContext::openMultipleFilesDialog(
    const OpenDialogOptions& options) {
  // Makes no switch to the main thread here: dialogs_ is called on the caller's thread.
  return dialogs_.openFiles(options);
}

Result<std::string> WindowContext::saveFileDialog(const SaveDialogOptions& options) {
  return dialogs_.saveFile(options);
}

Status WindowContext::setClipboardFiles(const std::vector<std::string>& absolutePaths) {
  Status result;
  // Capturing locals by reference is sound because invokeAndWait returns only after the function
  // has run.
  invokeAndWait([&] { result = setClipboardFormats(fileClipboardFormats(absolutePaths)); });
  return result;
}

// Must run on the main thread; the setters call it inside invokeAndWait. Each call replaces the
// earlier hints, so minimum and maximum are sent together.
void WindowContext::applyGeometry() {
  GdkGeometry geometry{};
  geometry.min_width = std::max(0, min_.width);
  geometry.min_height = std::max(0, min_.height);
  auto hints = GDK_HINT_MIN_SIZE;
  // A maximum of zero or less means no limit in that direction. With 800 by 0, the width stops at
  // 800 and the height gets G_MAXSHORT; with both at zero the hint is left out.
  if (max_.width > 0 || max_.height > 0) {
    geometry.max_width = max_.width > 0 ? max_.width : G_MAXSHORT;
    geometry.max_height = max_.height > 0 ? max_.height : G_MAXSHORT;
    hints = GdkWindowHints(hints | GDK_HINT_MAX_SIZE);
  }
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, hints);
}

}  // namespace tb::framework::gtk
