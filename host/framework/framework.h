#pragma once
// The desktop framework: one frameless window showing the embedded interface, with the
// host's bound operations injected into every page. One interface, one backend per
// platform (framework_gtk.cc on Linux); nothing outside the backend sees the toolkit.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/asset_tree.h"
#include "framework/colour.h"
#include "framework/operation_table.h"
#include "support/result.h"

namespace tb::framework {

// Everything the backend needs to build the window.
struct WindowDescription {
  std::string title;
  // Names the program to the desktop (window class, Wayland app id): the desktop entry's
  // name, so the dock groups the windows under the entry's icon. Empty: the toolkit's default.
  std::string applicationId;
  int width = 0, height = 0, minWidth = 0, minHeight = 0;  // logical pixels
  bool alwaysOnTop = false;
  bool disableResize = false;
  bool disableFramelessDecorations = false;
  bool translucent = false;  // translucent window and transparent web view together
  Colour background;
  // Web view profile folder; empty selects the framework's own default profile folder.
  std::string userDataPath;
  // Lets WebDriver drive the window. Only ever set from an explicit test flag.
  bool automationAllowed = false;
};

struct Point {
  int x = 0, y = 0;
};
struct Size {
  int width = 0, height = 0;
};
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};
// A monitor's work area (the screen minus panels and docks) in physical pixels.
struct MonitorWorkArea {
  Rect area;
  double scale = 1;  // physical pixels per logical pixel
  bool primary = false;
};

struct FileFilter {
  std::string displayName;  // e.g. "图片文件 (*.jpg, *.png, *.webp)"
  std::string pattern;      // ";"-separated globs, e.g. "*.jpg;*.jpeg"
};

struct OpenDialogOptions {
  std::string title;
  std::vector<FileFilter> filters;
  bool showHiddenFiles = false;
};

struct SaveDialogOptions {
  std::string title;
  std::string defaultFilename;
  std::vector<FileFilter> filters;
  bool canCreateDirectories = true;
  bool showHiddenFiles = false;
};

// Window operations, valid from the start-up hook until the shut-down hook returns.
// Thread safety: every method may be called from any thread; the backend runs the work on
// the toolkit's main thread and, where a value is returned, waits for it. Dialogs do not
// block the main loop while they are shown.
class Context {
 public:
  virtual ~Context() = default;

  virtual Point windowPosition() = 0;  // physical pixels
  virtual void setWindowPosition(Point position) = 0;
  virtual Size windowSize() = 0;  // logical pixels
  virtual void setWindowSize(Size size) = 0;
  virtual void setMinSize(Size size) = 0;
  virtual void setMaxSize(Size size) = 0;  // 0 × 0: no maximum
  virtual void setAlwaysOnTop(bool onTop) = 0;
  // The outer frame in physical pixels, read and set in one step.
  virtual Rect windowFrame() = 0;
  virtual void setWindowFrame(Rect frame) = 0;
  // Every monitor, in the toolkit's enumeration order.
  virtual std::vector<MonitorWorkArea> monitorWorkAreas() = 0;
  // Ends the message loop; run() then calls the shut-down hook and returns.
  virtual void quit() = 0;

  // Selected paths; empty when the user cancelled. An error only when the dialog failed.
  virtual Result<std::vector<std::string>> openMultipleFilesDialog(const OpenDialogOptions& options) = 0;
  // The chosen path; empty when the user cancelled.
  virtual Result<std::string> saveFileDialog(const SaveDialogOptions& options) = 0;
  // Replaces the clipboard's content with a list of files (absolute paths), in the forms the
  // desktop's file managers paste as files; owned by this program until another program
  // takes the clipboard.
  virtual Status setClipboardFiles(const std::vector<std::string>& absolutePaths) = 0;
};

struct Hooks {
  std::function<void(Context&)> startup;
  // Answers whether closing is prevented.
  std::function<bool(Context&)> beforeClose;
  std::function<void(Context&)> shutdown;
};

// Shows the window and runs the message loop until the window closes or quit() is called.
// Bound operations run on worker threads, several at a time; their answers return to the
// page through the main loop. An error only when the toolkit or the window could not start.
Status run(const WindowDescription& window, const AssetTree& assets, const OperationTable& operations,
           const Hooks& hooks);

}  // namespace tb::framework
