#pragma once
// Private pieces of the GTK/WebKitGTK backend, shared by the *_gtk.cc files only.
// Nothing outside host/framework/*_gtk.cc includes this header.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/asset_tree.h"
#include "framework/framework.h"
#include "framework/operation_table.h"
#include "support/result.h"

namespace tb::framework::gtk {

// The one origin the window ever shows.
inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppOrigin = "app://localhost";
inline constexpr const char* kStartAddress = "app://localhost/";

// ---- Main thread -------------------------------------------------------------------------
// GTK and WebKit are touched only on the thread that called run(). These helpers move work
// there. Thread safety: callable from any thread once adoptCurrentThread() ran.
namespace main_thread {

void adoptCurrentThread();
bool isCurrent();
// Queues fn on the main loop and returns at once.
void post(std::function<void()> fn);
// Runs fn on the main thread and waits for it; inline when already on the main thread.
// The main loop (or a drain of the main context) must be running for a call from another
// thread to return.
void invokeAndWait(const std::function<void()>& fn);

template <class T>
T call(const std::function<T()>& fn) {
  T value{};
  invokeAndWait([&] { value = fn(); });
  return value;
}

}  // namespace main_thread

// ---- Asset server and navigation guard ---------------------------------------------------
// Serves `assets` under app://localhost/ and marks the scheme secure and CORS-enabled.
// `assets` must outlive the context.
void registerAssetScheme(WebKitWebContext* context, const AssetTree& assets);
// True for addresses inside the app origin (and the blank documents frames start with).
bool isAppAddress(std::string_view uri);

// ---- Web view ----------------------------------------------------------------------------
// The web context with its profile folder, asset scheme and (when allowed) automation.
Result<WebKitWebContext*> createWebContext(const WindowDescription& window,
                                           const AssetTree& assets);
// A web view on `context` with the user content manager, settings, background colour and
// navigation guard applied. The caller owns the floating reference as a GTK child.
WebKitWebView* createWebView(WebKitWebContext* context, WebKitUserContentManager* content,
                             const WindowDescription& window);

// ---- Host bridge -------------------------------------------------------------------------
// Carries bound calls from the page to the operation table: messages arrive on the main
// thread, run on a worker pool, and their answers return on the main thread.
class HostBridge {
 public:
  explicit HostBridge(const OperationTable& operations);
  ~HostBridge();
  HostBridge(const HostBridge&) = delete;
  HostBridge& operator=(const HostBridge&) = delete;

  Status start();
  // Injects the binding script and registers the message handler. Main thread only.
  void attach(WebKitUserContentManager* content);
  // Refuses new calls and runs the main context until every call in flight was answered.
  // Main thread only.
  void drain();

  struct Call;

 private:
  static gboolean onMessage(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);
  static void runCall(gpointer call, gpointer self);
  void dispatch(JSCValue* value, WebKitScriptMessageReply* reply);
  void finish(Call* call, std::string envelope);

  const OperationTable& operations_;
  GThreadPool* pool_ = nullptr;
  std::atomic<int> inFlight_{0};
  bool accepting_ = true;
};

// ---- Drag region -------------------------------------------------------------------------
// Lets page elements styled `--tarnwick-drag: drag` move the window with the primary button.
class DragRegion {
 public:
  DragRegion(GtkWindow* window, WebKitWebView* view);
  void attach(WebKitUserContentManager* content);

 private:
  static gboolean onButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static void onDragMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

  GtkWindow* window_;
  WebKitWebView* view_;
  bool pressed_ = false;
  int rootX_ = 0, rootY_ = 0;
  guint32 time_ = 0;
};

// ---- File dialogs ------------------------------------------------------------------------
// Native file choosers parented to the window. Callable from any thread; a call from a
// worker waits while the main loop keeps running.
class FileDialogs {
 public:
  explicit FileDialogs(GtkWindow* parent) : parent_(parent) {}
  Result<std::vector<std::string>> openFiles(const OpenDialogOptions& options);
  Result<std::string> saveFile(const SaveDialogOptions& options);
  // Answers every open dialog as cancelled and refuses new ones. Main thread only.
  void closeAll();

  struct Request;

 private:
  Result<std::vector<std::string>> show(const std::function<GtkFileChooserNative*()>& build);
  static void onResponse(GtkNativeDialog* dialog, gint response, gpointer request);

  GtkWindow* parent_;
  std::set<Request*> open_;  // main thread only
  bool closed_ = false;      // main thread only
};

// ---- Clipboard ---------------------------------------------------------------------------
// One representation of the clipboard's content: a target name ("text/uri-list") and its bytes.
struct ClipboardFormat {
  std::string target;
  std::string data;
};

// A file list as GNOME-style file managers paste it: "x-special/gnome-copied-files"
// ("copy" and one URI per line) and "text/uri-list" (RFC 2483, CRLF after each URI).
std::vector<ClipboardFormat> fileClipboardFormats(const std::vector<std::string>& absolutePaths);

// Offers `formats` on the desktop clipboard. Main thread only.
Status setClipboardFormats(const std::vector<ClipboardFormat>& formats);

// ---- Window context ----------------------------------------------------------------------
// The Context the hooks and operations get. Thread safety: as Context.
class WindowContext final : public Context {
 public:
  WindowContext(GtkWindow* window, GMainLoop* loop, FileDialogs& dialogs, Size minSize);

  Point windowPosition() override;
  void setWindowPosition(Point position) override;
  Size windowSize() override;
  void setWindowSize(Size size) override;
  void setMinSize(Size size) override;
  void setMaxSize(Size size) override;
  void setAlwaysOnTop(bool onTop) override;
  Rect windowFrame() override;
  void setWindowFrame(Rect frame) override;
  std::vector<MonitorWorkArea> monitorWorkAreas() override;
  void quit() override;
  Result<std::vector<std::string>> openMultipleFilesDialog(
      const OpenDialogOptions& options) override;
  Result<std::string> saveFileDialog(const SaveDialogOptions& options) override;
  Status setClipboardFiles(const std::vector<std::string>& absolutePaths) override;

  bool quitRequested() const { return quitRequested_; }
  // Applies the minimum and maximum sizes. Main thread only.
  void applyGeometry();

 private:
  GtkWindow* window_;
  GMainLoop* loop_;
  FileDialogs& dialogs_;
  Size min_, max_;  // main thread only
  std::atomic<bool> quitRequested_{false};
};

}  // namespace tb::framework::gtk
