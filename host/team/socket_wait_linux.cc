/*
 * Waits with poll for one socket, recomputing the time left on every pass so that interrupted
 * waits still end at the deadline.
 */
#include <poll.h>

#include <cerrno>

#include "team/socket_wait.h"

namespace tb {

SocketWait waitForSocket(int socket, bool forWriting, std::chrono::steady_clock::time_point deadline) {
  if (socket < 0) return SocketWait::failed;
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Less than 1 ms left truncates to 0 and times out here; a negative timeout would make poll
    // wait forever.
    if (left.count() <= 0) return SocketWait::timedOut;
    pollfd entry{socket, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return SocketWait::ready;
    if (ready == 0) return SocketWait::timedOut;
    if (errno != EINTR) return SocketWait::failed;
  }
}

}  // namespace tb
