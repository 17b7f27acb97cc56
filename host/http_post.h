#pragma once
// One HTTP(S) POST with libcurl: certificate checks on, redirects not followed, a total
// time-out, a cap on the bytes of the answer that are kept, and cancellation.
// Thread safety: httpPost may run on any number of threads at once.

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "support/result.h"

namespace tb {

struct HttpPostRequest {
  std::string url;  // http or https only
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::chrono::milliseconds timeout{0};  // whole exchange, body included
  std::size_t maxBodyBytes = 0;          // the answer is cut after this many bytes
  std::stop_token stop;                  // a stop request ends the exchange as a failure
};

struct HttpPostReply {
  enum class Stage {
    done,      // status and body are set
    create,    // the request could not be built (bad address)
    send,      // no answer arrived (connection, TLS, time-out, cancellation)
    read,      // the status arrived but reading the body failed
  };
  Stage stage = Stage::done;
  Error error;  // for every stage but done; never names header values
  long status = 0;
  std::string body;       // at most maxBodyBytes
  bool truncated = false;  // the server had more to say than was kept
};

HttpPostReply httpPost(const HttpPostRequest& request);

}  // namespace tb
