#pragma once
// The HTTP clients of the self-update: certificate checks on, a total time-out per exchange,
// and redirects followed by hand, at most 4, each only to an allowed HTTPS host on port 443.
// Thread safety: a client is a plain value; updateGet may run on several threads at once.

#include <chrono>
#include <string>
#include <vector>

#include "net/http_client.h"

namespace tb {

inline constexpr int kMaxUpdateRedirects = 4;

struct UpdateHttpClient {
  std::vector<std::string> allowedHosts;
  std::chrono::milliseconds timeout{0};  // the whole exchange, redirects included
  std::chrono::milliseconds connectTimeout{std::chrono::seconds(10)};
  std::chrono::milliseconds headerTimeout{std::chrono::seconds(15)};
  // Test-only: an own certificate authority and loopback routing (see HttpRequest).
  std::string caBundle;
  std::vector<std::string> connectTo;
};

UpdateHttpClient newUpdateHTTPClient(std::vector<std::string> allowedHosts, std::chrono::milliseconds timeout);

// GET `request.url`, following redirects under the client's rules; method, time-out, CA
// bundle and routing come from the client. A refused redirect is a send failure with
// "更新下载重定向次数过多" or "拒绝不安全的更新重定向: %w". A redirect answer's body is
// never handed to the sink.
HttpReply updateGet(const UpdateHttpClient& client, HttpRequest request);

}  // namespace tb
