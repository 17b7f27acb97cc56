// Serve mode on cpp-httplib: the server's life cycle and the translation between httplib's
// requests and ServeRouter.
#include "serve/serve_mode.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include <httplib.h>

#include "serve/listen_socket.h"
#include "serve/serve_router.h"
#include "serve/serve_signals.h"
#include "support/errors.h"

namespace tb::serve {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
// Generous for any argument list the interface sends, small enough that a stray upload
// cannot exhaust memory.
constexpr std::size_t kMaxBodyBytes = 256u << 20;

// httplib's server with access to its listening socket.
class LoopbackServer : public httplib::Server {
 public:
  int listeningSocket() const { return svr_sock_; }
};

// One runServeMode call, reachable from requestStop.
class Session {
 public:
  Session() {
    // httplib ignores stop() until it runs, and calls new_task_queue once it does: the
    // first moment a stop requested during start-up can take effect.
    server.new_task_queue = [this] {
      std::lock_guard lock(mutex_);
      running_ = true;
      if (stopRequested_) server.stop();
      return new httplib::ThreadPool(CPPHTTPLIB_THREAD_POOL_COUNT);
    };
  }

  void stop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    if (running_) server.stop();
  }

  LoopbackServer server;

 private:
  std::mutex mutex_;
  bool stopRequested_ = false;
  bool running_ = false;
};

std::mutex sessionsMutex;
std::vector<Session*> sessions;

class SessionRegistration {
 public:
  explicit SessionRegistration(Session& session) : session_(session) {
    std::lock_guard lock(sessionsMutex);
    sessions.push_back(&session_);
  }
  ~SessionRegistration() {
    std::lock_guard lock(sessionsMutex);
    sessions.erase(std::remove(sessions.begin(), sessions.end(), &session_), sessions.end());
  }

 private:
  Session& session_;
};

// A view of the header's value inside `request`; nullopt when absent or repeated.
std::optional<std::string_view> singleHeader(const httplib::Request& request, const char* name) {
  if (request.get_header_value_count(name) != 1) return std::nullopt;
  return std::string_view(request.headers.find(name)->second);
}

void answer(const ServeRouter& router, const httplib::Request& request,
            httplib::Response& response) {
  HttpResponse reply = router.respond({.method = request.method,
                                        .path = request.path,
                                        .target = request.target,
                                        .host = singleHeader(request, "Host"),
                                        .authorization = singleHeader(request, "Authorization"),
                                        .body = request.body});
  response.status = reply.status;
  for (auto& [name, value] : reply.headers) response.set_header(name, value);
  response.set_content(reply.body, reply.contentType);
}

void route(httplib::Server& server, const ServeRouter& router) {
  const auto handler = [&router](const httplib::Request& request, httplib::Response& response) {
    answer(router, request, response);
  };
  const std::string any = ".*";
  server.Get(any, handler).Post(any, handler).Put(any, handler).Patch(any, handler);
  server.Delete(any, handler).Options(any, handler);
  // Methods without a handler slot in httplib (TRACE, CONNECT …) still get the checks.
  server.set_pre_routing_handler([&router](const httplib::Request& request,
                                           httplib::Response& response) {
    static constexpr std::string_view routed[] = {"GET",   "HEAD",   "POST",   "PUT",
                                                  "PATCH", "DELETE", "OPTIONS"};
    if (std::find(std::begin(routed), std::end(routed), request.method) != std::end(routed)) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    answer(router, request, response);
    return httplib::Server::HandlerResponse::Handled;
  });
}

Result<int> bindLoopback(LoopbackServer& server, int port) {
  errno = 0;
  int bound = 0;
  if (port == 0) {
    bound = server.bind_to_any_port(kLoopback);
  } else if (server.bind_to_port(kLoopback, port)) {
    bound = port;
  }
  if (bound > 0) {
    widenListenQueue(server.listeningSocket());
    return bound;
  }
  const int cause = errno;
  if (cause == 0) return errorf("cannot listen on %s:%d", kLoopback, port);
  return errorf("cannot listen on %s:%d: %s", kLoopback, port, systemErrorText(cause));
}

}  // namespace

Status runServeMode(const OperationTable& operations, const framework::AssetTree& assets,
                    const ServeOptions& options, const std::function<void(int port)>& onListening) {
  if (options.token.empty()) return errorf("serve mode needs a token");
  Session session;
  SessionRegistration registration(session);
  session.server.set_socket_options(reuseAddressOnly);
  session.server.set_payload_max_length(kMaxBodyBytes);
  Result<int> port = bindLoopback(session.server, options.port);
  if (!port) return port.error();
  // Before httplib starts any thread, so that all of them inherit the blocked signals.
  routeStopSignalsTo(requestStop);
  const ServeRouter router(operations, assets, options.token, *port);
  route(session.server, router);

  onListening(*port);
  if (!session.server.listen_after_bind()) {
    return errorf("serving on %s:%d stopped: cannot accept connections", kLoopback, *port);
  }
  return okStatus();
}

void requestStop() {
  std::lock_guard lock(sessionsMutex);
  for (Session* session : sessions) session->stop();
}

}  // namespace tb::serve
