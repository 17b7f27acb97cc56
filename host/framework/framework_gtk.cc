// The desktop framework on GTK 3 + WebKitGTK 4.1. How the WebView2/Win32 design maps here:
//   HWND frameless popup window        → GtkWindow, gtk_window_set_decorated(FALSE)
//   WS_EX_LAYERED / transparent WebView2 → RGBA visual + app-paintable window, web view
//                                          background with alpha 0
//   frameless decorations (shadow, corners) → none under GTK without client-side decorations
//   window icon hidden                 → no icon is ever set
//   WebView2 environment user-data folder → WebKitWebsiteDataManager base data/cache folders
//   virtual host + WebResourceRequested → custom "app" URI scheme (asset_scheme_gtk.cc)
//   AddHostObjectToScript              → user script + script message handler with reply
//                                          (host_bridge_gtk.cc)
//   app-region: drag                   → `--tarnwick-drag` + gtk_window_begin_move_drag
//                                          (drag_region_gtk.cc)
//   IFileOpenDialog / IFileSaveDialog  → GtkFileChooserNative (dialogs_gtk.cc)
//   GetWindowRect / SetWindowPos       → gtk_window_get_position/move (× scale factor for
//                                          physical pixels), gtk_window_get_size/resize
//                                          (window_context_gtk.cc)
//   WM_GETMINMAXINFO                   → gtk_window_set_geometry_hints
//   HWND_TOPMOST                       → gtk_window_set_keep_above
//   WM_CLOSE / PostQuitMessage         → "delete-event" / g_main_loop_quit
//   remote debugging for automation    → webkit_web_context_set_automation_allowed, driven by
//                                          WebKitWebDriver through WEBKIT_INSPECTOR_SERVER
#include <string>

#include "framework/backend_gtk.h"
#include "framework/framework.h"

namespace tb::framework {

namespace {

using gtk::WindowContext;

struct CloseHandling {
  const Hooks& hooks;
  WindowContext& context;
  GMainLoop* loop;
};

// The window stays alive until the shut-down hook returned; a close only ends the loop.
gboolean onDeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto& close = *static_cast<CloseHandling*>(data);
  if (close.hooks.beforeClose && close.hooks.beforeClose(close.context)) return TRUE;
  g_main_loop_quit(close.loop);
  return TRUE;
}

// window.close() from the page, or WebDriver closing its window.
void onViewClose(WebKitWebView*, gpointer data) { onDeleteEvent(nullptr, nullptr, data); }

void paintBackground(GtkWidget* window, const WindowDescription& description) {
  if (description.translucent) {
    GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window));
    if (visual) gtk_widget_set_visual(window, visual);
    gtk_widget_set_app_paintable(window, TRUE);
    return;
  }
  const Colour& c = description.background;
  std::string css = "window { background-color: rgb(" + std::to_string(c.red) + "," +
                    std::to_string(c.green) + "," + std::to_string(c.blue) + "); }";
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(provider);
}

GtkWindow* createWindow(const WindowDescription& description) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_title(window, description.title.c_str());
  gtk_window_set_decorated(window, FALSE);
  if (description.width > 0 && description.height > 0) {
    gtk_window_set_default_size(window, description.width, description.height);
  }
  gtk_window_set_resizable(window, !description.disableResize);
  gtk_window_set_keep_above(window, description.alwaysOnTop);
  paintBackground(widget, description);
  return window;
}

// Runs what was queued before the end (bounded: the web engine may keep queueing work).
void flushPendingSources() {
  for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i)
    g_main_context_iteration(nullptr, FALSE);
}

}  // namespace

Status run(const WindowDescription& description, const AssetTree& assets,
           const OperationTable& operations, const Hooks& hooks) {
  if (!description.applicationId.empty()) g_set_prgname(description.applicationId.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return Error{"initialise GTK: cannot open the display"};
  // Initialisation derives a capitalised class from the name; both halves of WM_CLASS should
  // read as the desktop entry does.
  if (!description.applicationId.empty()) gdk_set_program_class(description.applicationId.c_str());
  gtk::main_thread::adoptCurrentThread();

  gtk::HostBridge bridge(operations);
  if (auto started = bridge.start(); !started) return started;
  auto webContext = gtk::createWebContext(description, assets);
  if (!webContext) return webContext.error();
  webkit_web_context_set_cache_model(*webContext, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  GtkWindow* window = createWindow(description);
  WebKitWebView* view = gtk::createWebView(*webContext, content, description);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  bridge.attach(content);
  gtk::DragRegion drag(window, view);
  drag.attach(content);
  gtk::FileDialogs dialogs(window);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  WindowContext context(window, loop, dialogs, Size{description.minWidth, description.minHeight});
  context.applyGeometry();
  CloseHandling close{hooks, context, loop};
  g_signal_connect(window, "delete-event", G_CALLBACK(onDeleteEvent), &close);
  g_signal_connect(view, "close", G_CALLBACK(onViewClose), &close);

  webkit_web_view_load_uri(view, gtk::kStartAddress);
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_widget_grab_focus(GTK_WIDGET(view));
  if (hooks.startup) hooks.startup(context);
  if (!context.quitRequested()) g_main_loop_run(loop);

  // Calls still running finish before the shut-down hook; the window stays until it
  // returned so the hook can still read the window's bounds.
  dialogs.closeAll();
  bridge.drain();
  if (hooks.shutdown) hooks.shutdown(context);
  g_signal_handlers_disconnect_by_data(view, &close);
  g_signal_handlers_disconnect_by_data(content, &bridge);
  g_signal_handlers_disconnect_by_data(content, &drag);
  gtk_widget_destroy(GTK_WIDGET(window));
  flushPendingSources();
  g_main_loop_unref(loop);
  g_object_unref(content);
  g_object_unref(*webContext);
  return okStatus();
}

}  // namespace tb::framework
