#pragma once
// Waiting until a socket can be read or written, with a deadline.
// Thread safety: safe from any thread.

#include <chrono>

namespace tb {

enum class SocketWait { ready, timedOut, failed };

SocketWait waitForSocket(int socket, bool forWriting, std::chrono::steady_clock::time_point deadline);

}  // namespace tb
