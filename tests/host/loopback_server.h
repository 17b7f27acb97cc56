#pragma once
// A real HTTP server on 127.0.0.1 for client tests, on a port of its own, stopped and
// joined when the object goes away. ServerType is httplib::Server or httplib::SSLServer.

#include <httplib.h>

#include <thread>

namespace tb::testing {

template <class ServerType = httplib::Server>
class LoopbackServer {
 public:
  template <class... Args>
  explicit LoopbackServer(Args&&... args) : server_(std::forward<Args>(args)...) {}
  ~LoopbackServer() { stop(); }

  ServerType& routes() { return server_; }
  // Starts listening; returns the origin, e.g. "http://127.0.0.1:40123".
  std::string start(const char* scheme = "http") {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
  }
  void stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }

 private:
  ServerType server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace tb::testing
