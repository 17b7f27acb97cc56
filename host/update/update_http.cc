/*
 * Runs one GET for the updater and follows redirects itself, so that each new address is checked
 * before it is requested. All hops share one deadline and the client's connection settings.
 */
#include "update/update_http.h"

#include "support/errors.h"
#include "update/update_url.h"

namespace tb {

namespace {

bool isRedirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

HttpReply refused(Error error) {
  HttpReply reply;
  reply.stage = HttpReply::Stage::send;
  reply.error = std::move(error);
  return reply;
}

}  // namespace

UpdateHttpClient newUpdateHTTPClient(std::vector<std::string> allowedHosts, std::chrono::milliseconds timeout) {
  UpdateHttpClient client;
  client.allowedHosts = std::move(allowedHosts);
  client.timeout = timeout;
  return client;
}

HttpReply updateGet(const UpdateHttpClient& client, HttpRequest request) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + client.timeout;
  request.method = "GET";
  request.caBundle = client.caBundle;
  request.connectTo = client.connectTo;
  request.connectTimeout = client.connectTimeout;
  request.headerTimeout = client.headerTimeout;
  auto accept = std::move(request.acceptBody);
  request.acceptBody = [&accept](long status, std::int64_t length) {
    // Redirect bodies are refused before the caller's filter is asked; without a filter, other
    // bodies are accepted.
    if (isRedirect(status)) return false;
    return !accept || accept(status, length);
  };
  for (int followed = 0;; ++followed) {
    // A zero client time-out sets no limit here. Otherwise each hop gets what is left: of 10 s in
    // total, a first hop of 4 s leaves 6 s.
    if (client.timeout.count() > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return refused(Error{"time-out before the answer arrived"});
      request.timeout = left;
    }
    HttpReply reply = httpRequest(request);
    if (reply.stage != HttpReply::Stage::done || !isRedirect(reply.status) || reply.redirectUrl.empty()) {
      return reply;
    }
    // followed counts redirects already taken, 0 to 4, so five requests can go out and the fifth
    // redirect is refused.
    if (followed >= kMaxUpdateRedirects) return refused(Error{"更新下载重定向次数过多"});
    if (Status target = validateHTTPSURL(reply.redirectUrl, client.allowedHosts); !target.ok()) {
      return refused(errorf("拒绝不安全的更新重定向: %w", target.error()));
    }
    request.url = reply.redirectUrl;
  }
}

}  // namespace tb
