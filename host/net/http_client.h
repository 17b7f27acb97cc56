#pragma once
// One HTTP(S) exchange with libcurl: certificate checks on, redirects not followed, a total
// time-out, a cap on the answer's bytes, cancellation, and optionally the body streamed to
// a sink instead of kept (downloads).
// Thread safety: httpRequest may run on any number of threads at once.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.h"

namespace tb {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // http or https only
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;                      // sent with POST
  std::chrono::milliseconds timeout{0};  // whole exchange, body included; 0 = none
  std::size_t maxBodyBytes = 0;          // the answer is cut after this many bytes; 0 = no cap
  // When set, body bytes go here instead of into the reply; returning false ends the
  // exchange as a read failure.
  std::function<bool(std::string_view)> sink;
  std::stop_token stop;  // a stop request ends the exchange as a failure
  // Trusted certificates in PEM instead of the system's (tests with their own authority).
  std::string caBundle;
  // Time to set up the connection, TLS handshake included; 0 = libcurl's default.
  std::chrono::milliseconds connectTimeout{0};
  // Time from the start until the answer's status and headers are in; 0 = none.
  std::chrono::milliseconds headerTimeout{0};
  // Called once, before the first body byte, with the status and the announced length (-1 when
  // none); returning false drops the body and the exchange still counts as done. Not called
  // for an answer without a body.
  std::function<bool(long status, std::int64_t contentLength)> acceptBody;
  // "HOST:PORT:CONNECT-TO-HOST:CONNECT-TO-PORT" entries (libcurl's CONNECT_TO): the address
  // and its certificate name stay, only the socket goes elsewhere. For tests only.
  std::vector<std::string> connectTo;
};

struct HttpReply {
  enum class Stage {
    done,    // status and body are set
    create,  // the request could not be built (bad address)
    send,    // no answer arrived (connection, TLS, time-out, cancellation)
    read,    // the status arrived but reading the body failed
  };
  Stage stage = Stage::done;
  Error error;  // for every stage but done; never names header values
  long status = 0;
  std::string body;        // at most maxBodyBytes; empty with a sink
  bool truncated = false;  // the server had more to say than was kept
  std::string redirectUrl;  // absolute target of a redirect answer, empty otherwise
  std::int64_t contentLength = -1;  // announced body length; -1 when none
};

HttpReply httpRequest(const HttpRequest& request);

}  // namespace tb
