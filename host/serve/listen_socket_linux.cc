#include "serve/listen_socket.h"

#include <sys/socket.h>

namespace tb::serve {

void reuseAddressOnly(int socket) {
  const int yes = 1;
  setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

void widenListenQueue(int socket) {
  // Calling listen again on a listening socket only changes its queue length.
  listen(socket, SOMAXCONN);
}

}  // namespace tb::serve
