#pragma once
// One HTTP exchange of serve mode on libmicrohttpd: from the request's head to the router's
// answer, under the limits that keep a local process without the token from wearing the
// server out. The router decides on the head alone whether the body is wanted; a request it
// answers from the head has that answer queued before any of its body is read, so the
// library leaves the body unread and closes the connection.
// Thread safety: the callbacks run on the library's connection threads; one exchange is
// only ever touched by the thread of its connection.

#include <microhttpd.h>

#include <atomic>
#include <cstddef>

#include "serve/connection_gate.h"
#include "serve/serve_mode.h"
#include "serve/serve_router.h"

namespace tb::serve {

// What every exchange of one server shares; must outlive the daemon.
struct ExchangeContext {
  const ServeRouter& router;
  ServeLimits limits;
  // Told how far each request has come, for the deadlines of its connection.
  ConnectionGate& gate;
  // Set once serving ends: requests that arrive after it are refused with 503, so that no
  // new operation starts while the running ones are being ended.
  std::atomic<bool> stopping{false};
};

// The daemon's callbacks, each registered with the ExchangeContext as its closure:
// MHD_OPTION_URI_LOG_CALLBACK, the access handler and MHD_OPTION_NOTIFY_COMPLETED.
void* beginExchange(void* context, const char* target, MHD_Connection* connection);
MHD_Result continueExchange(void* context, MHD_Connection* connection, const char* url,
                            const char* method, const char* version, const char* uploadData,
                            std::size_t* uploadDataSize, void** exchange);
void endExchange(void* context, MHD_Connection* connection, void** exchange,
                 MHD_RequestTerminationCode reason);

}  // namespace tb::serve
