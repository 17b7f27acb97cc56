// The start-up side of serve mode: arguments, token and the line that announces the address.
#include <string_view>

#include "serve/serve_mode.h"
#include "support/base64.h"
#include "support/errors.h"
#include "support/secure_random.h"

namespace tb::serve {

namespace {

constexpr std::size_t kTokenBytes = 32;
constexpr std::string_view kPortPrefix = "--port=";

// Standard Base64 turned into the URL-safe alphabet without padding, so the token can
// stand in a URL fragment unescaped.
std::string base64UrlUnpadded(std::string_view bytes) {
  std::string text = encodeBase64(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

Result<int> parsePort(std::string_view text) {
  int port = 0;
  bool valid = !text.empty() && text.size() <= 5;
  for (char c : text) {
    if (c < '0' || c > '9') {
      valid = false;
      break;
    }
    port = port * 10 + (c - '0');
  }
  if (!valid || port > 65535) {
    return errorf("invalid port %q: expected a number from 0 to 65535", text);
  }
  return port;
}

}  // namespace

std::string newServeToken() { return base64UrlUnpadded(secureRandomBytes(kTokenBytes)); }

std::string servingAddressLine(int port, const std::string& token) {
  return "Tarnwick Box is serving at http://127.0.0.1:" + std::to_string(port) + "/#token=" + token;
}

Result<ServeRequest> serveRequestFromArgs(const std::vector<std::string>& args) {
  ServeRequest request;
  for (const std::string& arg : args) {
    if (arg == kServeFlag) {
      request.serve = true;
    } else if (arg == "--port") {
      return errorf("the --port option needs a value, as in --port=8080");
    } else if (std::string_view(arg).starts_with(kPortPrefix)) {
      Result<int> port = parsePort(std::string_view(arg).substr(kPortPrefix.size()));
      if (!port) return port.error();
      request.port = *port;
    }
  }
  return request;
}

}  // namespace tb::serve
