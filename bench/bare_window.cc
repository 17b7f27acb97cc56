// The reference for the start-up and memory benchmarks: a bare WebKitGTK window shaped like the
// main window (1600 × 840, frameless, RGBA visual, transparent page background) showing the
// same embedded interface from the same scheme, with nothing else: no host binding, no
// operations, no drag region, no dialogs. Whatever the product costs beyond this is its own.
//
// Usage: bare_window [--automation | --tarnwick-automation] [--folder DIR] [--echo-handler]
//   --automation    lets WebKitWebDriver drive the window (the product's flag works too)
//   --folder DIR    serves DIR (packed in memory at start) instead of the embedded interface,
//                   to try what a change to the page would cost
//   --echo-handler  the floor for bound calls: window.tarnwickHost.GetAppVersion() posts the
//                   product's message shape to a script message handler that answers at once
//                   on the main thread (no worker thread, no operation table)
//   The profile goes to $XDG_DATA_HOME/tarnwick-bench/webview (so a benchmark run starting
//   from fresh XDG folders starts from an empty profile, like the product).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "framework/asset_pack.h"
#include "framework/asset_tree.h"
#include "framework/embedded_assets.h"
#include "framework/host_binding_script.h"

namespace {

using tb::framework::Asset;
using tb::framework::AssetTree;

constexpr int kWidth = 1600, kHeight = 840;
constexpr std::string_view kOrigin = "app://localhost";

void respond(WebKitURISchemeRequest* request, int status, const char* reason, std::string_view type,
             std::string_view body) {
  GInputStream* stream = g_memory_input_stream_new_from_data(body.data(), body.size(), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, body.size());
  std::string contentType(type);
  webkit_uri_scheme_response_set_status(response, status, reason);
  webkit_uri_scheme_response_set_content_type(response, contentType.c_str());
  // The same headers as the product, so the page is parsed and checked the same way.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", contentType.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy",
                              tb::framework::contentSecurityPolicy().c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& assets = *static_cast<const AssetTree*>(data);
  std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<Asset> asset;
  if (uri.substr(0, kOrigin.size()) == kOrigin) {
    std::string_view path = uri.substr(kOrigin.size());
    if (path.empty() || path.front() == '?' || path.front() == '#') path = "/";
    asset = assets.find(path);
  }
  if (!asset) {
    respond(request, 404, "Not Found", "text/plain; charset=utf-8", "not found");
    return;
  }
  respond(request, 200, "OK", asset->contentType, asset->bytes);
}

WebKitWebContext* newContext(const AssetTree& assets, bool automation) {
  std::string data = std::string(g_get_user_data_dir()) + "/tarnwick-bench/webview";
  std::string cache = data + "/cache";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // The product's cache model: a different one would change the reference's memory.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, "app", serve, const_cast<AssetTree*>(&assets),
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  if (automation) webkit_web_context_set_automation_allowed(context, TRUE);
  return context;
}

WebKitWebView* onCreateWebView(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  g_signal_connect(session, "create-web-view", G_CALLBACK(onCreateWebView), view);
}

gboolean onDelete(GtkWidget*, GdkEvent*, gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return TRUE;
}

void onClose(WebKitWebView*, gpointer loop) { g_main_loop_quit(static_cast<GMainLoop*>(loop)); }

gboolean onEchoMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                       gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "{\"result\":\"0.3.7\"}");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

// The product's page-side transport, with the one operation the round trip uses.
WebKitUserContentManager* newEchoContent() {
  const std::string echoScript = tb::framework::hostBindingScript(
      {"GetAppVersion"}, tb::framework::BindingTransport::webkitMessageHandler);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* script =
      webkit_user_script_new(echoScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-with-reply-received::tarnwickHost",
                   G_CALLBACK(onEchoMessage), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "tarnwickHost",
                                                                          nullptr);
  return content;
}

// The embedded tree, or DIR's files; nullptr (after saying why) when they cannot be read.
const AssetTree* loadAssets(const char* folder) {
  if (!folder) {
    auto embedded = tb::framework::embeddedAssets();
    if (embedded) return *embedded;
    g_printerr("bare_window: %s\n", embedded.error().message.c_str());
    return nullptr;
  }
  static std::string blob;  // the tree points into it
  auto packed = tb::framework::packFolder(folder);
  if (!packed) {
    g_printerr("bare_window: %s\n", packed.error().message.c_str());
    return nullptr;
  }
  blob = std::move(*packed);
  static auto tree = AssetTree::fromPack(blob);
  if (!tree) {
    g_printerr("bare_window: %s\n", tree.error().message.c_str());
    return nullptr;
  }
  return &*tree;
}

}  // namespace

int main(int argc, char** argv) {
  // Takes the product's flag too, so a harness can start either program the same way.
  bool automation = false;
  const char* folder = nullptr;
  bool echo = false;
  for (int i = 1; i < argc; ++i) {
    echo = echo || std::strcmp(argv[i], "--echo-handler") == 0;
    automation = automation || std::strcmp(argv[i], "--automation") == 0 ||
                 std::strcmp(argv[i], "--tarnwick-automation") == 0;
    if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) folder = argv[++i];
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    g_printerr("bare_window: cannot open the display\n");
    return 1;
  }
  const AssetTree* assets = loadAssets(folder);
  if (!assets) return 1;
  WebKitWebContext* context = newContext(*assets, automation);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare_window");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
    gtk_widget_set_visual(window, visual);
  }
  gtk_widget_set_app_paintable(window, TRUE);

  WebKitUserContentManager* content = echo ? newEchoContent() : webkit_user_content_manager_new();
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content,
                                            "is-controlled-by-automation", automation, nullptr));
  g_object_unref(content);
  GdkRGBA transparent{0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &transparent);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  if (automation) {
    g_signal_connect(context, "automation-started", G_CALLBACK(onAutomationStarted), view);
  }

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect(window, "delete-event", G_CALLBACK(onDelete), loop);
  g_signal_connect(view, "close", G_CALLBACK(onClose), loop);
  webkit_web_view_load_uri(view, "app://localhost/");
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(GTK_WIDGET(view));
  g_main_loop_run(loop);

  gtk_widget_destroy(window);
  g_main_loop_unref(loop);
  g_object_unref(context);
  return 0;
}
