#pragma once
// Loopback serve mode: the embedded interface and the bound operations over HTTP on
// 127.0.0.1 only, for using and testing the workstation from a browser on this machine.
//
// Contract:
//   GET  /…                 the embedded interface; index.html gains the host binding script
//   POST /api/<Operation>   Authorization: Bearer <token>, body = JSON array of arguments
//     200 result JSON | 422 {"error": text} | 400 bad body | 401 token | 403 Host header
//     404 unknown or window-only operation | 405 other methods
//     413 declared body over the limit (a chunked body that grows past it loses its
//     connection) | 431 head too large | 503 arrived while stopping
//   Every refusal that the head decides is sent before the body is read, and the body is
//   then never read. A connection that is silent, or whose head or body is too slow, is
//   closed, and a full server makes room for a newcomer (see ServeLimits). Range is ignored:
//   the whole file is sent.
// Thread safety: runServeMode blocks; requestStop may be called from any thread.

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/asset_tree.h"
#include "framework/operation_table.h"
#include "support/result.h"

namespace tb {
class DownloadShelf;
}

namespace tb::serve {

// What keeps a local process without the token from wearing the server out or starving the
// page. Each connection has a thread of its own, so a slow client holds up only itself; these
// bound how many such connections there are and how long each may take.
//
// Making room. The page comes from 127.0.0.1 like any other local process, so neither bound
// turns a newcomer away. A connection joins the pool once it has sent a byte; until then it is
// held apart with at most as many others as the pool holds, and the oldest of them is closed
// when a newcomer finds that full. A newcomer that has spoken, from a peer at its bound or
// beyond the pool's bound, waits while room is made by closing the connection that does least
// harm: first the oldest idle one (nothing since its last answer: a browser opens anew when a
// kept-alive connection turns out closed), then the oldest whose head is still incomplete. A
// peer at its bound makes room among its own connections only. A connection whose request is
// being handled (its body arriving, its operation running, its answer going out), or whose
// bytes the server has yet to read, is never closed for room, nor one whose head began less
// than 300 ms before (counted from when the server began to read it). A newcomer that cannot
// be let in before its head's deadline is closed.
struct ServeLimits {
  std::size_t maxBodyBytes = 64u << 20;
  // The request line, the headers and the read buffer of one connection: a head that does
  // not fit is answered with 431.
  std::size_t connectionMemory = 64u << 10;
  // Connections in the pool; as many again that have sent nothing yet may be held apart.
  unsigned maxConnections = 128;
  // Connections in the pool from one client address.
  unsigned maxPerPeer = 32;
  // Silence from the client, within a request or between two, that closes its connection.
  unsigned idleSeconds = 15;
  // From the opening of a connection, or from the first byte of a kept-alive connection's next
  // request, to the end of the head, however steadily its bytes come.
  std::chrono::seconds headTime{5};
  // Silence within a body.
  std::chrono::seconds bodyGap{5};
  // From the end of the head to the last byte of the body.
  std::chrono::seconds bodyTime{60};
};

struct ServeOptions {
  int port = 0;  // 0: any free port
  std::string token;
  ServeLimits limits;
  // Called once serving ends, on the serving thread, before it waits for the operations
  // still running: the place to cut their network calls short.
  std::function<void()> onStopping;
  // Files prepared for download ("/download/{id}"); none when null. Must outlive serving.
  DownloadShelf* downloads = nullptr;
};

// A fresh random token of 256 bits in URL-safe characters (unpadded base64url, 43 of them).
std::string newServeToken();

// "Tarnwick Box is serving at http://127.0.0.1:<port>/#token=<token>"
std::string servingAddressLine(int port, const std::string& token);

inline constexpr std::string_view kServeFlag = "--serve";

// Parses "--serve" and "--port=N" from the arguments after the program name; other
// arguments are left to the caller. Fails on a port that is not a decimal in 0..65535
// (0: any free port, the one taken is announced).
struct ServeRequest {
  bool serve = false;
  int port = 0;
};
Result<ServeRequest> serveRequestFromArgs(const std::vector<std::string>& args);

// Binds 127.0.0.1, calls onListening(port) once listening, then serves until stopped by
// SIGINT or SIGTERM (or requestStop), and returns OK. Returns an error when it cannot listen
// or when the token is empty. Stopping closes every connection at once, whatever its client
// is doing, and waits only for the operations still running.
//
// Once it is bound, SIGINT and SIGTERM no longer end the process, for the rest of its life:
// they stop serving, and do nothing when nothing is served, so that a second signal cannot
// cut the caller's clean-up short. They stay blocked in the calling thread.
Status runServeMode(const OperationTable& operations, const framework::AssetTree& assets,
                    const ServeOptions& options, const std::function<void(int port)>& onListening);

// Stops a running runServeMode from any thread (used by tests and the signal watcher).
// A stop requested while runServeMode is still starting takes effect as soon as it serves.
void requestStop();

}  // namespace tb::serve
