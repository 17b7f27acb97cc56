#pragma once
// Socket settings for the loopback listener that httplib does not offer itself.
// Thread safety: each call touches only the socket it is given.

namespace tb::serve {

// Lets a restarted server take its port back at once, but never lets a second server share
// it (no SO_REUSEPORT, which httplib's default options would set).
void reuseAddressOnly(int socket);

// Raises the queue of connections waiting to be accepted of an already listening socket to
// the system's maximum: httplib listens with room for only five, and a browser opening a
// page connects more often than that at once.
void widenListenQueue(int socket);

}  // namespace tb::serve
