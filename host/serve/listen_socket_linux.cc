/*
 * Opens the loopback listening socket in one chain of system calls that stops at the first
 * failure. On success the caller owns the open descriptor; on failure it is closed here.
 */
#include "serve/listen_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "support/errors.h"

namespace tb::serve {

namespace {

Error listenError(int port, int cause) {
  return errorf("cannot listen on 127.0.0.1:%d: %s", port, systemErrorText(cause));
}

}  // namespace

Result<LoopbackListener> listenOnLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return listenError(port, errno);
  const int yes = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The reuse option must be set before bind to affect it.
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, SOMAXCONN) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Saved first, because close may overwrite errno.
    const int cause = errno;
    close(fd);
    return listenError(port, cause);
  }
  // getsockname has refilled the address, so a request for port 0 reports the port actually bound.
  return LoopbackListener{fd, ntohs(address.sin_port)};
}

}  // namespace tb::serve
