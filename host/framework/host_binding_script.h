#pragma once
// The script that gives every page its host binding object, window.tarnwickHost: one async
// function per bound operation, resolving with the JSON result or rejecting with an Error
// whose message is the operation's error text.
// Thread safety: pure functions.

#include <string>
#include <vector>

namespace tb::framework {

inline constexpr const char* kHostBindingObject = "tarnwickHost";

enum class BindingTransport {
  // window.webkit.messageHandlers.tarnwickHost.postMessage(JSON text of {id, operation,
  // arguments}) answered with the JSON text {"result": …} or {"error": "…"}.
  webkitMessageHandler,
  // POST /api/<operation> with the bearer token from the page address (#token=…).
  loopbackHttp,
};

std::string hostBindingScript(const std::vector<std::string>& operationNames, BindingTransport transport);

// The envelope the desktop transport answers with.
std::string bindingResultEnvelope(const std::string& resultJson);
std::string bindingErrorEnvelope(const std::string& errorText);

}  // namespace tb::framework
