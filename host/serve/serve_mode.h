#pragma once
// Loopback serve mode: the embedded interface and the bound operations over HTTP on
// 127.0.0.1 only, for using and testing the workstation from a browser on this machine.
//
// Contract:
//   GET  /…                 the embedded interface; index.html gains the host binding script
//   POST /api/<Operation>   Authorization: Bearer <token>, body = JSON array of arguments
//     200 result JSON | 422 {"error": text} | 400 bad body | 401 token | 403 Host header
//     404 unknown or window-only operation | 405 other methods
// Thread safety: runServeMode blocks; requestStop may be called from any thread.

#include <functional>
#include <string>
#include <vector>

#include "framework/asset_tree.h"
#include "operation_table.h"
#include "support/result.h"

namespace tb::serve {

struct ServeOptions {
  int port = 0;  // 0: any free port
  std::string token;
};

// A fresh random token of 256 bits in URL-safe characters (unpadded base64url, 43 of them).
std::string newServeToken();

// "Tarnwick Box is serving at http://127.0.0.1:<port>/#token=<token>"
std::string servingAddressLine(int port, const std::string& token);

// Parses "--serve" and "--port=N" from the arguments after the program name; other
// arguments are left to the caller. Fails on a port that is not a decimal in 1..65535.
struct ServeRequest {
  bool serve = false;
  int port = 0;
};
Result<ServeRequest> serveRequestFromArgs(const std::vector<std::string>& args);

// Binds 127.0.0.1, calls onListening(port) once listening, then serves until stopped by
// SIGINT or SIGTERM (or requestStop), and returns OK. Returns an error when it cannot listen
// or when the token is empty.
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
