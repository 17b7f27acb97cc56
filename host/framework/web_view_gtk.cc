// The web view, its profile and its policies (WebView2 counterparts: the environment's
// user-data folder, CoreWebView2Settings, NavigationStarting / NewWindowRequested,
// ContextMenuRequested, and the remote-debugging automation port).
#include <filesystem>

#include "framework/backend_gtk.h"
#include "platform/user_dirs.h"
#include "support/errors.h"

namespace tb::framework::gtk {

namespace {

namespace fs = std::filesystem;

// A path given in the description is used as it is, with no subfolder added. The user's data
// folder is looked up only when that path is empty, so only then can this fail.
Result<fs::path> profileFolder(const WindowDescription& window) {
  if (!window.userDataPath.empty()) return fs::path(window.userDataPath);
  auto data = userDataDir();
  if (!data) return errorf("locate web view data folder: %w", data.error());
  return *data / "TarnwickBox" / "webview";
}

// Returning TRUE tells WebKit that the decision has been made here; FALSE leaves it to WebKit's
// default handling. Requests for a new window are dropped whatever their address, the
// application's own included.
gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // Response decisions leave here. They are of another class, so the cast to a navigation decision
  // below would not hold for them.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing address is refused like a foreign one: only a URI that isAppAddress accepts goes on
  // to the default handling.
  if (uri && isAppAddress(uri)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// WebDriver asks the session for a browsing context; the only one there is, is ours.
WebKitWebView* onAutomationCreateWebView(WebKitAutomationSession*, gpointer view) {
  return WEBKIT_WEB_VIEW(view);
}

// Runs for each new automation session and gives it what it needs to proceed: a name to report and
// a handler that supplies the view. Both are set on the session, so they have to be set again for
// the next one.
void onAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  const char* name = g_get_prgname();
  webkit_application_info_set_name(info, name ? name : "tarnwick-box");
  webkit_automation_session_set_application_info(session, info);
  // The session holds its own reference to the info, so the one from webkit_application_info_new
  // is given up here.
  webkit_application_info_unref(info);
  // Tied to the view's lifetime: once the view is gone the handler is disconnected, and a session
  // that lives longer cannot be handed a dead pointer.
  g_signal_connect_object(session, "create-web-view", G_CALLBACK(onAutomationCreateWebView), view,
                          GConnectFlags(0));
}

// Only editing and clipboard entries: navigation, "open in new window", downloads and the
// inspector have no place in an application window.
bool keepsMenuAction(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
      return true;
    // Works as an allow-list: custom entries and stock actions not named above are dropped,
    // including those a newer WebKit may add.
    default:
      return false;
  }
}

// Drops separators left at the ends or next to each other.
void tidySeparators(WebKitContextMenu* menu) {
  // Walks a copy, because removing an entry changes the list that the menu itself owns.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  bool previousWasSeparator = true;  // a leading separator goes too
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    bool separator = webkit_context_menu_item_is_separator(entry);
    // The flag stays true after a removal, so a whole run shrinks to one. Copy, separator,
    // separator, Paste, separator becomes Copy, separator, Paste, separator here; the check after
    // the loop takes the last one.
    if (separator && previousWasSeparator)
      webkit_context_menu_remove(menu, entry);
    else
      previousWasSeparator = separator;
  }
  g_list_free(items);
  // Counted afresh after the removals. Runs are already down to one, so a single check at the end
  // is enough, and an empty menu must not reach count - 1, which would wrap around.
  guint count = webkit_context_menu_get_n_items(menu);
  if (count > 0) {
    WebKitContextMenuItem* last = webkit_context_menu_get_item_at_position(menu, count - 1);
    if (webkit_context_menu_item_is_separator(last)) webkit_context_menu_remove(menu, last);
  }
}

// Filters the menu WebKit has built, just before it is shown. Only top-level entries are examined;
// one that stays keeps its submenu unchanged.
gboolean onContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                       gpointer) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    // Separators wait for tidySeparators, which can judge them only when the refused entries are
    // gone.
    if (webkit_context_menu_item_is_separator(entry)) continue;
    if (!keepsMenuAction(webkit_context_menu_item_get_stock_action(entry))) {
      webkit_context_menu_remove(menu, entry);
    }
  }
  g_list_free(items);
  tidySeparators(menu);
  return webkit_context_menu_get_n_items(menu) == 0;  // TRUE: no menu at all
}

// The caller owns the returned reference and must release it.
WebKitSettings* newSettings() {
  WebKitSettings* settings = webkit_settings_new();
  // Switches the inspector itself off; the menu filter only removes its entry.
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, FALSE);
  // Lets page scripts use the cut, copy and paste commands of document.execCommand.
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  return settings;
}

// A translucent window gets alpha 0 and its background colour is ignored. Otherwise channels from
// 0 to 255 are mapped to 0.0 to 1.0, so 51 becomes 0.2.
GdkRGBA backgroundOf(const WindowDescription& window) {
  if (window.translucent) return GdkRGBA{0, 0, 0, 0};
  const Colour& c = window.background;
  return GdkRGBA{c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1.0};
}

}  // namespace

// On success the caller owns the context. The asset scheme is registered here, before a view
// exists that could load from it.
Result<WebKitWebContext*> createWebContext(const WindowDescription& window,
                                           const AssetTree& assets) {
  auto folder = profileFolder(window);
  if (!folder) return folder.error();
  // Named strings, because the c_str() pointers below must stay valid through the call that takes
  // them.
  std::string data = folder->string();
  std::string cache = (*folder / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  // The context keeps the manager alive with its own reference.
  g_object_unref(manager);
  registerAssetScheme(context, assets);
  if (window.automationAllowed) webkit_web_context_set_automation_allowed(context, TRUE);
  return context;
}

WebKitWebView* createWebView(WebKitWebContext* context, WebKitUserContentManager* content,
                             const WindowDescription& window) {
  WebKitSettings* settings = newSettings();
  // Asks the context as well as the description: WebKit allows automation in one context per
  // process and ignores the request for a second, so the setting in createWebContext may have had
  // no effect.
  bool automated = window.automationAllowed && webkit_web_context_is_automation_allowed(context);
  // The context, content manager and automation flag can be set only at construction, hence
  // g_object_new. The new widget carries a floating reference, which the container it is added to
  // takes over.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, "settings", settings,
                                            "is-controlled-by-automation", automated, nullptr));
  g_object_unref(settings);
  GdkRGBA background = backgroundOf(window);
  webkit_web_view_set_background_color(view, &background);
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  g_signal_connect(view, "context-menu", G_CALLBACK(onContextMenu), nullptr);
  if (automated) {
    // The signal comes from the context, which may outlive the view, so this connection ends with
    // the view.
    g_signal_connect_object(context, "automation-started", G_CALLBACK(onAutomationStarted), view,
                            GConnectFlags(0));
  }
  return view;
}

}  // namespace tb::framework::gtk
