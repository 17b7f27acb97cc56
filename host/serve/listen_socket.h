#pragma once
// The loopback socket serve mode listens on, opened before the HTTP server starts so that a
// port in use or refused is reported with the system's own reason.
// Thread safety: each call touches only the socket it is given.

#include "support/result.h"

namespace tb::serve {

struct LoopbackListener {
  int socket = -1;
  int port = 0;  // the one bound, also when 0 was asked for
};

// A socket listening on 127.0.0.1:`port` (0: a free port the system picks) with the
// system's longest queue of waiting connections. It may take a port back from a server
// that just ended (SO_REUSEADDR) but never shares one with a running server (no
// SO_REUSEPORT). Error: "cannot listen on 127.0.0.1:<port>: <reason>".
Result<LoopbackListener> listenOnLoopback(int port);

}  // namespace tb::serve
