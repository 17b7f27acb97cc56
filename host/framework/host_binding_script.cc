/*
 * Assembles, as text, the script that puts the host object into a page, and the JSON envelopes
 * that carry answers back to it. The script is one function made of a guard, a transport fragment
 * defining `call`, the operation names and a loop that wraps each name around `call`. The
 * envelopes match what the WebKit fragment unpacks; the HTTP fragment reads the bare body and the
 * response status instead.
 */
#include "framework/host_binding_script.h"

#include "support/json.h"

namespace tb::framework {

namespace {

// Each transport defines `call(operation, args)` returning a promise of the result.
constexpr const char* kWebkitTransport = R"JS(
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tarnwickHost;
  if (!handler) return;
  let nextId = 0;
  const call = async (operation, args) => {
    const reply = await handler.postMessage(JSON.stringify({ id: ++nextId, operation, arguments: args }));
    const answer = JSON.parse(reply);
    if (Object.prototype.hasOwnProperty.call(answer, 'error')) throw new Error(answer.error);
    return answer.result;
  };
)JS";

// A token in the address wins and is kept in session storage, so a reload without the fragment
// still finds it. An empty successful body resolves to null; a failure whose body is not JSON
// falls back to its status, such as "HTTP 502".
constexpr const char* kHttpTransport = R"JS(
  const tokenKey = 'tarnwick-box:host-token';
  const fromAddress = new URLSearchParams(window.location.hash.slice(1)).get('token');
  if (fromAddress) {
    try { window.sessionStorage.setItem(tokenKey, fromAddress); } catch (e) { /* storage blocked */ }
  }
  let token = fromAddress;
  if (!token) {
    try { token = window.sessionStorage.getItem(tokenKey); } catch (e) { token = null; }
  }
  const decoder = new TextDecoder();
  const call = async (operation, args) => {
    const response = await fetch('/api/' + encodeURIComponent(operation), {
      method: 'POST',
      headers: { 'Authorization': 'Bearer ' + (token || ''), 'Content-Type': 'application/json' },
      body: JSON.stringify(args),
    });
    // Decoded in one piece: response.text() decodes as the body arrives, which for a list of
    // megabytes costs the page about twice the processor time.
    const text = decoder.decode(await response.arrayBuffer());
    if (response.ok) return text === '' ? null : JSON.parse(text);
    let message = '';
    try { message = JSON.parse(text).error || ''; } catch (e) { message = ''; }
    throw new Error(message || ('HTTP ' + response.status));
  };
)JS";

}  // namespace

std::string hostBindingScript(const std::vector<std::string>& operationNames, BindingTransport transport) {
  std::string script = "(() => {\n  if (window.tarnwickHost) return;\n";
  script += transport == BindingTransport::webkitMessageHandler ? kWebkitTransport : kHttpTransport;
  // Encoding the names as JSON makes them a valid script literal whatever characters they contain.
  script += "  const names = " + encodeJson(Json(operationNames)) + ";\n";
  script += R"JS(  const host = {};
  for (const name of names) host[name] = (...args) => call(name, args);
  Object.defineProperty(window, 'tarnwickHost', { value: Object.freeze(host), enumerable: false });
})();
)JS";
  return script;
}

// The text is inserted unescaped, so it must already be one complete JSON value: "[1]" becomes
// {"result":[1]}, while an empty string would give an envelope the page cannot parse.
std::string bindingResultEnvelope(const std::string& resultJson) { return "{\"result\":" + resultJson + "}"; }

std::string bindingErrorEnvelope(const std::string& errorText) {
  std::string out = "{\"error\":";
  // Error text is plain text, not JSON, and therefore needs quoting and escaping here.
  appendJsonString(out, errorText);
  out += "}";
  return out;
}

}  // namespace tb::framework
