// Serve mode on libmicrohttpd, chosen over cpp-httplib because it lets serve mode answer a
// request from its head before reading the body, counts chunked bodies as they arrive, caps
// the head by the connection's memory and stops at once whatever the clients are doing. It
// runs a thread per connection, so a slow client holds up only itself; the gate in front of it
// bounds the connections and their deadlines.
#include "serve/serve_mode.h"

#include <microhttpd.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "serve/connection_gate.h"
#include "serve/listen_socket.h"
#include "serve/serve_exchange.h"
#include "serve/serve_router.h"
#include "serve/serve_signals.h"
#include "support/errors.h"

namespace tb::serve {

namespace {

// One runServeMode call, reachable from requestStop.
class Session {
 public:
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopRequested_ = true;
    }
    stopped_.notify_all();
  }

  void waitForStop() {
    std::unique_lock lock(mutex_);
    stopped_.wait(lock, [this] { return stopRequested_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stopRequested_ = false;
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

// Connections come from the gate. One whose end the library has reported still counts for it
// until its own thread is cleaned up, hence the room for as many again.
MHD_Daemon* startDaemon(ExchangeContext& context) {
  const ServeLimits& limits = context.limits;
  return MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_THREAD_PER_CONNECTION | MHD_USE_ITC |
          MHD_USE_NO_LISTEN_SOCKET,
      0, nullptr, nullptr, &continueExchange, &context, MHD_OPTION_CONNECTION_LIMIT,
      2 * limits.maxConnections, MHD_OPTION_CONNECTION_TIMEOUT, limits.idleSeconds,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.connectionMemory, MHD_OPTION_NOTIFY_CONNECTION,
      &ConnectionGate::onConnection, &context.gate, MHD_OPTION_URI_LOG_CALLBACK, &beginExchange,
      &context, MHD_OPTION_NOTIFY_COMPLETED, &endExchange, &context, MHD_OPTION_END);
}

}  // namespace

Status runServeMode(const OperationTable& operations, const framework::AssetTree& assets,
                    const ServeOptions& options, const std::function<void(int port)>& onListening) {
  if (options.token.empty()) return errorf("serve mode needs a token");
  Session session;
  SessionRegistration registration(session);
  Result<LoopbackListener> listener = listenOnLoopback(options.port);
  if (!listener) return listener.error();
  // Before the library starts any thread, so that all of them inherit the blocked signals.
  routeStopSignalsTo(requestStop);
  const ServeRouter router(operations, assets, options.token, listener->port, options.downloads);
  ConnectionGate gate(options.limits, listener->socket);
  ExchangeContext context{router, options.limits, gate};
  MHD_Daemon* daemon = startDaemon(context);
  if (!daemon) return errorf("cannot serve on 127.0.0.1:%d", listener->port);
  if (Status started = gate.start(daemon); !started.ok()) {
    MHD_stop_daemon(daemon);
    return started;
  }

  onListening(listener->port);
  session.waitForStop();
  context.stopping = true;
  gate.stop();
  if (options.onStopping) options.onStopping();
  // Closes every connection at once and waits only for the operations still running.
  MHD_stop_daemon(daemon);
  return okStatus();
}

void requestStop() {
  std::lock_guard lock(sessionsMutex);
  for (Session* session : sessions) session->stop();
}

}  // namespace tb::serve
