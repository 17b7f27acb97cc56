// The gate reads how many bytes the system has received on each socket (TCP_INFO) and whether
// some are still unread (FIONREAD) rather than what the library has parsed: that tells a silent
// client from a slow one, the start of a kept-alive connection's next head, and a client that
// is waiting for the server rather than the other way round, without touching the library's
// reading.
#include "serve/connection_gate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "serve/connection_book.h"
#include "support/errors.h"

namespace tb::serve {

namespace {

using Clock = ConnectionBook::Clock;
using Id = ConnectionBook::Id;

// How often deadlines are checked, and newcomers held back for room looked at again.
constexpr std::chrono::milliseconds kTick{50};
constexpr std::chrono::milliseconds kHeldBackTick{20};
// How long accepting pauses when the process is out of descriptors or memory.
constexpr std::chrono::milliseconds kAcceptPause{100};

// What the system has received on a socket so far, and whether some of it is still unread.
struct Reading {
  std::uint64_t received = 0;
  bool unread = false;
};

std::optional<Reading> readingOf(int socket) {
  tcp_info info{};
  socklen_t length = sizeof info;
  int unread = 0;
  if (getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
      length < offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received ||
      ioctl(socket, FIONREAD, &unread) != 0) {
    return std::nullopt;
  }
  return Reading{info.tcpi_bytes_received, unread > 0};
}

std::string peerOf(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
              sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
              sizeof text);
  }
  return text;
}

// An accepted socket not let in yet.
struct Newcomer {
  int socket = -1;
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  std::string peer;
  Clock::time_point accepted;
  bool spoke = false;  // has sent a byte
};

bool hasSpoken(const Newcomer& newcomer) { return newcomer.spoke; }

// What a held-back newcomer has sent so far.
enum class Said { nothing, something, end };

Said whatItSaid(int socket) {
  char byte = 0;
  const ssize_t got = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (got > 0) return Said::something;
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Said::nothing;
  return Said::end;
}

Id idOf(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? reinterpret_cast<Id>(info->socket_context) : 0;
}

}  // namespace

struct ConnectionGate::State {
  State(const ServeLimits& limits, int listeningSocket)
      : limits(limits), book(limits), listening(listeningSocket) {}

  void run();
  void acceptNewcomers(Clock::time_point now);
  // Whether another newcomer can be held back, if need be by closing a silent one.
  bool roomHeldApart() const {
    return heldBack.size() < limits.maxConnections || !std::ranges::all_of(heldBack, hasSpoken);
  }
  bool closeOldestSilent();
  std::vector<Newcomer> review(Clock::time_point now);
  void handOver(Newcomer& newcomer);
  void shut(Id id);
  void wakeUp() const;
  // Under the lock, for a connection's own thread.
  template <typename Report>
  void report(MHD_Connection* connection, Report&& report);

  const ServeLimits limits;
  std::mutex mutex;
  ConnectionBook book;  // guarded by mutex
  // The library's socket of a connection handed over, until the library reports it started.
  std::unordered_map<int, Id> handedOver;  // guarded by mutex
  // Newcomers not let in yet: until they have sent a byte, and while there is no room for
  // them. The gate's thread only.
  std::deque<Newcomer> heldBack;
  // Whether a held-back newcomer that has spoken waits for room: the ends of requests and
  // connections then wake the gate.
  std::atomic<bool> someoneWaitsForRoom{false};
  std::atomic<bool> stopping{false};
  Clock::time_point acceptAgain;
  int listening;
  int wake = -1;
  MHD_Daemon* daemon = nullptr;
  std::thread thread;
};

void ConnectionGate::State::run() {
  std::vector<pollfd> ready;
  while (!stopping) {
    const bool accepting = roomHeldApart() && Clock::now() >= acceptAgain;
    ready.assign({{wake, POLLIN, 0}, {accepting ? listening : -1, POLLIN, 0}});
    bool waitingForRoom = false;
    for (const Newcomer& newcomer : heldBack) {
      if (newcomer.spoke) {
        waitingForRoom = true;
      } else {
        ready.push_back({newcomer.socket, POLLIN, 0});
      }
    }
    bool watching = !accepting || !heldBack.empty();
    if (!watching) {
      std::lock_guard lock(mutex);
      watching = book.size() > 0;
    }
    const int timeout = waitingForRoom ? static_cast<int>(kHeldBackTick.count())
                        : watching     ? static_cast<int>(kTick.count())
                                       : -1;
    if (poll(ready.data(), ready.size(), timeout) < 0 && errno != EINTR) continue;
    if (ready[0].revents & POLLIN) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t drained = read(wake, &count, sizeof count);
    }
    if (stopping) break;
    const Clock::time_point now = Clock::now();
    if (ready[1].revents & POLLIN) acceptNewcomers(now);
    for (Newcomer& newcomer : review(now)) handOver(newcomer);
  }
  for (const Newcomer& newcomer : heldBack) close(newcomer.socket);
  heldBack.clear();
  someoneWaitsForRoom = false;
}

void ConnectionGate::State::acceptNewcomers(Clock::time_point now) {
  while (roomHeldApart()) {
    Newcomer newcomer;
    newcomer.socket = accept4(listening, reinterpret_cast<sockaddr*>(&newcomer.address),
                              &newcomer.length, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (newcomer.socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        acceptAgain = now + kAcceptPause;
      }
      return;
    }
    newcomer.peer = peerOf(newcomer.address);
    newcomer.accepted = now;
    // Should the silent ones all have spoken meanwhile, the newcomer stays all the same.
    if (heldBack.size() >= limits.maxConnections) closeOldestSilent();
    heldBack.push_back(std::move(newcomer));
  }
}

// Makes room among the held-back newcomers by closing the oldest that has sent nothing.
bool ConnectionGate::State::closeOldestSilent() {
  for (auto it = heldBack.begin(); it != heldBack.end(); ++it) {
    if (it->spoke) continue;
    if (whatItSaid(it->socket) == Said::something) {
      it->spoke = true;
      continue;
    }
    close(it->socket);
    heldBack.erase(it);
    return true;
  }
  return false;
}

// Samples every socket, ends the overdue and lets in the newcomers there is room for.
std::vector<Newcomer> ConnectionGate::State::review(Clock::time_point now) {
  std::vector<Newcomer> admitted;
  std::lock_guard lock(mutex);
  for (const auto& [id, socket] : book.sockets()) {
    if (const std::optional<Reading> reading = readingOf(socket)) {
      book.received(id, reading->received, reading->unread, now);
    }
  }
  for (const Id id : book.overdue(now)) shut(id);
  for (auto it = heldBack.begin(); it != heldBack.end();) {
    // Its head's time runs from its opening: closed once that cannot be met any more, or
    // once its client has gone.
    const Said said = it->spoke ? Said::something : whatItSaid(it->socket);
    if (now - it->accepted >= limits.headTime || said == Said::end) {
      close(it->socket);
      it = heldBack.erase(it);
      continue;
    }
    it->spoke = said == Said::something;
    if (!it->spoke) {
      ++it;
      continue;
    }
    ConnectionBook::Room room = book.roomFor(it->peer, now);
    while (room.verdict == ConnectionBook::Verdict::evict) {
      shut(room.victim);
      room = book.roomFor(it->peer, now);
    }
    if (room.verdict == ConnectionBook::Verdict::wait) {
      ++it;
      continue;
    }
    // A socket of its own to shut it with, which stays valid whenever the library closes
    // its own.
    const int watch = fcntl(it->socket, F_DUPFD_CLOEXEC, 0);
    if (watch < 0) {
      close(it->socket);
    } else {
      const Id id = book.add(it->peer, watch, it->accepted);
      // What it has sent, before it can be weighed against the next newcomer.
      if (const std::optional<Reading> reading = readingOf(watch)) {
        book.received(id, reading->received, reading->unread, now);
      }
      handedOver[it->socket] = id;
      admitted.push_back(std::move(*it));
    }
    it = heldBack.erase(it);
  }
  someoneWaitsForRoom = std::ranges::any_of(heldBack, hasSpoken);
  return admitted;
}

void ConnectionGate::State::handOver(Newcomer& newcomer) {
  if (MHD_add_connection(daemon, newcomer.socket, reinterpret_cast<sockaddr*>(&newcomer.address),
                         newcomer.length) == MHD_YES) {
    return;
  }
  // The library has closed it.
  std::lock_guard lock(mutex);
  const auto found = handedOver.find(newcomer.socket);
  if (found == handedOver.end()) return;
  close(book.socketOf(found->second));
  book.remove(found->second);
  handedOver.erase(found);
}

void ConnectionGate::State::shut(Id id) {
  book.markClosing(id);
  shutdown(book.socketOf(id), SHUT_RDWR);
}

void ConnectionGate::State::wakeUp() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
}

template <typename Report>
void ConnectionGate::State::report(MHD_Connection* connection, Report&& report) {
  const Id id = idOf(connection);
  if (id == 0) return;
  std::lock_guard lock(mutex);
  report(id, Clock::now());
}

ConnectionGate::ConnectionGate(const ServeLimits& limits, int listeningSocket)
    : state_(std::make_unique<State>(limits, listeningSocket)) {}

ConnectionGate::~ConnectionGate() {
  stop();
  // Only now: the library's threads may wake the gate until the library has stopped.
  if (state_->wake >= 0) close(state_->wake);
  for (const auto& [id, socket] : state_->book.sockets()) close(socket);
}

Status ConnectionGate::start(MHD_Daemon* daemon) {
  State& s = *state_;
  s.daemon = daemon;
  const int flags = fcntl(s.listening, F_GETFL);
  if (flags < 0 || fcntl(s.listening, F_SETFL, flags | O_NONBLOCK) != 0) {
    return errorf("cannot accept connections: %s", systemErrorText(errno));
  }
  s.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (s.wake < 0) return errorf("cannot accept connections: %s", systemErrorText(errno));
  try {
    s.thread = std::thread(&State::run, &s);
  } catch (const std::system_error& e) {
    return errorf("cannot accept connections: %s", e.what());
  }
  return okStatus();
}

void ConnectionGate::stop() {
  State& s = *state_;
  if (s.thread.joinable()) {
    s.stopping = true;
    s.wakeUp();
    s.thread.join();
  }
  // Newcomers are refused at once rather than left waiting for the running operations.
  if (s.listening >= 0) close(s.listening);
  s.listening = -1;
}

void ConnectionGate::onConnection(void* gate, MHD_Connection* connection, void** socketContext,
                                  MHD_ConnectionNotificationCode code) {
  State& s = *static_cast<ConnectionGate*>(gate)->state_;
  std::unique_lock lock(s.mutex);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    const auto found = info ? s.handedOver.find(info->connect_fd) : s.handedOver.end();
    if (found == s.handedOver.end()) return;
    *socketContext = reinterpret_cast<void*>(found->second);
    s.book.started(found->second, Clock::now());
    s.handedOver.erase(found);
    return;
  }
  const Id id = reinterpret_cast<Id>(*socketContext);
  if (id == 0) return;
  const int watch = s.book.socketOf(id);
  if (watch >= 0) close(watch);
  s.book.remove(id);
  lock.unlock();
  if (s.someoneWaitsForRoom) s.wakeUp();
}

void ConnectionGate::requestLine(MHD_Connection* connection) {
  state_->report(connection, [&](Id id, Clock::time_point now) {
    state_->book.requestLine(id, now);
  });
}

void ConnectionGate::headEnd(MHD_Connection* connection, bool bodyFollows) {
  state_->report(connection, [&](Id id, Clock::time_point now) {
    state_->book.headEnd(id, bodyFollows, now);
  });
}

void ConnectionGate::bodyEnd(MHD_Connection* connection) {
  state_->report(connection, [&](Id id, Clock::time_point) { state_->book.bodyEnd(id); });
}

void ConnectionGate::requestEnd(MHD_Connection* connection) {
  state_->report(connection, [&](Id id, Clock::time_point now) {
    const std::optional<Reading> reading = readingOf(state_->book.socketOf(id));
    state_->book.requestEnd(id, reading ? reading->received : 0, now);
  });
  // A connection between two requests can make room.
  if (state_->someoneWaitsForRoom) state_->wakeUp();
}

}  // namespace tb::serve
