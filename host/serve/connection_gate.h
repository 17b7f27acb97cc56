#pragma once
// Lets serve mode's connections in and ends those that overstay, by the rule of ServeLimits.
// One thread accepts on the listening socket, holds a newcomer back until it has sent a byte
// and while room is made for it by closing the connection that does least harm, hands it to
// the library, and shuts down every connection past its deadline, so that the connection's
// own thread sees the end and closes it. The library and the exchanges report each
// connection's progress to it.
// Thread safety: the reports come from the library's connection threads; start and stop are
// called by the serving thread.

#include <microhttpd.h>

#include <memory>

#include "serve/serve_mode.h"
#include "support/result.h"

namespace tb::serve {

class ConnectionGate {
 public:
  // Owns `listeningSocket` from here on, also when it is never started.
  ConnectionGate(const ServeLimits& limits, int listeningSocket);
  // Stops; the library must have stopped before.
  ~ConnectionGate();
  ConnectionGate(const ConnectionGate&) = delete;
  ConnectionGate& operator=(const ConnectionGate&) = delete;

  // Lets the connections into `daemon`, which runs without a listening socket of its own.
  Status start(MHD_Daemon* daemon);
  // Stops letting connections in, closing the listening socket and those held back; the
  // library's own stop closes the others.
  void stop();

  // MHD_OPTION_NOTIFY_CONNECTION, with the gate as its closure.
  static void onConnection(void* gate, MHD_Connection* connection, void** socketContext,
                           MHD_ConnectionNotificationCode code);

  // A request's progress on its connection, reported by the exchange.
  void requestLine(MHD_Connection* connection);
  void headEnd(MHD_Connection* connection, bool bodyFollows);
  void bodyEnd(MHD_Connection* connection);
  void requestEnd(MHD_Connection* connection);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tb::serve
