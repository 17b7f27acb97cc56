// The asset server: the embedded interface served from memory on app://localhost/
// (WebView2 counterpart: a virtual host name mapping / WebResourceRequested handler).
#include <optional>

#include "framework/backend_gtk.h"

namespace tb::framework::gtk {

namespace {

struct SchemeState {
  const AssetTree* assets;
  std::string securityPolicy;
};

// The path (with query) of an app://localhost address; nullopt for any other host.
std::optional<std::string_view> requestPath(std::string_view uri) {
  std::string_view prefix = kAppOrigin;
  if (uri.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = uri.substr(prefix.size());
  if (rest.empty()) return std::string_view("/");
  if (rest.front() == '?' || rest.front() == '#') return std::string_view("/");
  if (rest.front() != '/') return std::nullopt;  // e.g. app://localhost.evil/
  return rest;
}

void respond(WebKitURISchemeRequest* request, const SchemeState& state, int status,
             const char* reason, std::string_view contentType, std::string_view body) {
  GInputStream* stream = g_memory_input_stream_new_from_data(body.data(), body.size(), nullptr);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, body.size());
  webkit_uri_scheme_response_set_status(response, status, reason);
  std::string type(contentType);
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  soup_message_headers_append(headers, "Content-Security-Policy", state.securityPolicy.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void serve(WebKitURISchemeRequest* request, gpointer data) {
  const auto& state = *static_cast<const SchemeState*>(data);
  auto path = requestPath(webkit_uri_scheme_request_get_uri(request));
  std::optional<Asset> asset;
  if (path) asset = state.assets->find(*path);
  if (!asset) {
    respond(request, state, 404, "Not Found", "text/plain; charset=utf-8", "not found");
    return;
  }
  respond(request, state, 200, "OK", asset->contentType, asset->bytes);
}

void deleteState(gpointer data) { delete static_cast<SchemeState*>(data); }

}  // namespace

bool isAppAddress(std::string_view uri) {
  if (requestPath(uri)) return true;
  // Object URLs the page made itself (previews, downloads) stay inside the origin.
  if (uri.substr(0, 5) == "blob:" && requestPath(uri.substr(5))) return true;
  // Frames start out blank before their first load; nothing else is let in.
  return uri == "about:blank" || uri == "about:srcdoc";
}

void registerAssetScheme(WebKitWebContext* context, const AssetTree& assets) {
  std::string scheme(kAppScheme);
  auto* state = new SchemeState{&assets, contentSecurityPolicy()};
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, state, deleteState);
  // Secure so the page is a secure context; CORS-enabled so module scripts load. Never
  // "local": that would block module scripts and cross-document access.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tb::framework::gtk
