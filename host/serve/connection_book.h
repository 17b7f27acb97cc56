#pragma once
// Serve mode's account of its open connections: what each is doing, which one to close to
// make room for a newcomer, and which have overstayed their deadlines, by the rule of
// ServeLimits. It touches no socket: the caller reports what the system and the library say,
// with the time, and acts on the answers.
// Thread safety: none; the caller holds one lock around every call.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serve/serve_mode.h"

namespace tb::serve {

class ConnectionBook {
 public:
  using Clock = std::chrono::steady_clock;
  using Time = Clock::time_point;
  using Id = std::uintptr_t;  // never 0

  // How long a head is left to show what it is before its connection may be closed for room:
  // from when the library begins to read the connection or from the start of that head,
  // whichever is later. On a busy machine the library may take a while to get to a head
  // that came whole.
  static constexpr std::chrono::milliseconds kHeadSettling{300};

  explicit ConnectionBook(const ServeLimits& limits) : limits_(limits) {}

  // What a newcomer from `peer` needs before it may come in: nothing, one connection closed
  // (`victim`, after which it may ask again), or to wait. Connections being shut count for
  // neither bound.
  enum class Verdict { admit, evict, wait };
  struct Room {
    Verdict verdict;
    Id victim = 0;
  };
  Room roomFor(std::string_view peer, Time now) const;

  // A connection opened at `opened`; `socket` is the caller's handle, given back by socketOf
  // and sockets.
  Id add(std::string peer, int socket, Time opened);
  void remove(Id id);
  // Its socket is being shut: no longer chosen nor overdue, nor counted for the bounds.
  void markClosing(Id id);

  // What happened to a connection. Unknown ids are ignored. `bytes` counts every byte the
  // system has received on the connection so far; `unread`, whether some of them wait for the
  // library to read them, which makes any delay the server's own.
  void received(Id id, std::uint64_t bytes, bool unread, Time now);
  // The library has begun to read it.
  void started(Id id, Time now);
  void requestLine(Id id, Time now);
  void headEnd(Id id, bool bodyFollows, Time now);
  void bodyEnd(Id id);
  void requestEnd(Id id, std::uint64_t bytes, Time now);

  // Connections past a deadline that are not closing yet.
  std::vector<Id> overdue(Time now) const;

  int socketOf(Id id) const;  // -1 for an unknown id
  std::vector<std::pair<Id, int>> sockets() const;
  std::size_t size() const { return connections_.size(); }

 private:
  enum class Phase { waiting, head, body, answering };
  struct Connection {
    std::string peer;
    int socket = -1;
    Phase phase = Phase::waiting;
    bool fresh = true;  // no request yet
    bool closing = false;
    bool unread = false;
    std::optional<Time> started;
    Time waitingSince;  // opened, or its last request ended
    std::uint64_t bytesThen = 0;  // received when it began to wait
    std::uint64_t bytes = 0;
    std::optional<Time> headStart;  // for a fresh one, its opening
    Time bodyStart;
    Time lastByte;
  };
  // The order in which connections are closed for room: lower first.
  using Rank = std::pair<int, Time>;

  std::optional<Rank> rankForRoom(const Connection& c, Time now) const;
  std::optional<Id> victim(std::optional<std::string_view> peer, Time now) const;
  bool overdue(const Connection& c, Time now) const;
  Connection* find(Id id);

  ServeLimits limits_;
  std::map<Id, Connection> connections_;
  Id next_ = 1;
};

}  // namespace tb::serve
