// Window dragging for a frameless window (WebView2 counterpart: non-client region support
// with app-region: drag). Elements styled `--tarnwick-drag: drag` start a window move on a
// primary-button press; buttons, inputs, links and `--tarnwick-drag: no-drag` opt out.
#include "framework/backend_gtk.h"

namespace tb::framework::gtk {

namespace {

constexpr const char* kDragHandler = "tarnwickDrag";

constexpr const char* kDragScript = R"JS((() => {
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.tarnwickDrag;
  if (!handler) return;
  const optOut = 'button, input, select, textarea, a[href], ' +
    '[contenteditable]:not([contenteditable="false"])';
  window.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (event.target.closest(optOut)) return;
    const region = getComputedStyle(event.target).getPropertyValue('--tarnwick-drag').trim();
    if (region !== 'drag') return;
    event.preventDefault();
    handler.postMessage('drag');
  }, true);
})();
)JS";

}  // namespace

DragRegion::DragRegion(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {}

void DragRegion::attach(WebKitUserContentManager* content) {
  WebKitUserScript* script =
      webkit_user_script_new(kDragScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  std::string signal = std::string("script-message-received::") + kDragHandler;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(onDragMessage), this);
  webkit_user_content_manager_register_script_message_handler(content, kDragHandler);
  // The page learns of a press only after GTK delivered it; keep what a move drag needs.
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(onButtonPress), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(onButtonPress), this);
}

gboolean DragRegion::onButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto& region = *static_cast<DragRegion*>(self);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (event->type == GDK_BUTTON_RELEASE) {
    region.pressed_ = false;
  } else if (event->type == GDK_BUTTON_PRESS) {
    region.pressed_ = true;
    region.rootX_ = static_cast<int>(event->x_root);
    region.rootY_ = static_cast<int>(event->y_root);
    region.time_ = event->time;
  }
  return FALSE;  // the page still gets every event
}

void DragRegion::onDragMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self) {
  auto& region = *static_cast<DragRegion*>(self);
  // A press already released (a quick click) must not start a move that never ends.
  if (!region.pressed_) return;
  region.pressed_ = false;
  gtk_window_begin_move_drag(region.window_, GDK_BUTTON_PRIMARY, region.rootX_, region.rootY_,
                             region.time_);
}

}  // namespace tb::framework::gtk
