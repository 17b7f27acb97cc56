/*
 * Keeps one record per connection, ordered by id, and answers from these records alone which
 * connection to give up and which are late. The reports move a record from waiting through head
 * and, if one follows, body to answering, and `requestEnd` brings it back to waiting for the next
 * request. `received` runs alongside with byte counts, which reveal a new head before the library
 * has parsed it. `roomFor` and `overdue` only read, so their answers take effect once the caller
 * reports `markClosing` or `remove`.
 */
#include "serve/connection_book.h"

#include <algorithm>
#include <tuple>

namespace tb::serve {

// The bound per peer is tested first: a peer at its limit can displace only its own connections,
// even while the total has room. With limits of 4 in all and 2 per peer, a peer holding 2 of 3
// gets one of its own as victim. The victim must be marked closing before asking again, or it
// still counts.
ConnectionBook::Room ConnectionBook::roomFor(std::string_view peer, Time now) const {
  std::size_t staying = 0;
  std::size_t stayingFromPeer = 0;
  for (const auto& [id, c] : connections_) {
    if (c.closing) continue;
    ++staying;
    if (c.peer == peer) ++stayingFromPeer;
  }
  // Those being shut end within moments, but not so many that the library runs out of room.
  if (connections_.size() - staying >= limits_.maxConnections) return {Verdict::wait};
  std::optional<std::string_view> scope;
  if (stayingFromPeer >= limits_.maxPerPeer) {
    scope = peer;
  } else if (staying < limits_.maxConnections) {
    return {Verdict::admit};
  }
  if (const std::optional<Id> chosen = victim(scope, now)) return {Verdict::evict, *chosen};
  return {Verdict::wait};
}

// No rank means it may not be closed for room, as while a body arrives or an answer is under way.
// Idle connections (0) go before unfinished heads (1), the longest-standing first.
std::optional<ConnectionBook::Rank> ConnectionBook::rankForRoom(const Connection& c,
                                                               Time now) const {
  if (c.closing || c.unread || (c.phase != Phase::waiting && c.phase != Phase::head)) {
    return std::nullopt;
  }
  // Nothing since it opened or since its last answer: nothing is lost by closing it.
  if (c.phase == Phase::waiting && c.bytes == c.bytesThen) return Rank{0, c.waitingSince};
  // On a busy machine the library may take a while to get to a head that came whole.
  if (c.fresh && !c.started) return std::nullopt;
  const Time since = c.headStart.value_or(c.waitingSince);
  // A fresh connection opened at 0 ms and started at 200 ms is spared until 500 ms, yet still
  // ranks by its opening.
  if (now - (c.fresh ? std::max(*c.started, since) : since) < kHeadSettling) return std::nullopt;
  return Rank{1, since};
}

std::optional<ConnectionBook::Id> ConnectionBook::victim(std::optional<std::string_view> peer,
                                                         Time now) const {
  std::optional<std::tuple<Rank, Id>> best;
  for (const auto& [id, c] : connections_) {
    if (peer && c.peer != *peer) continue;
    const std::optional<Rank> rank = rankForRoom(c, now);
    if (rank && (!best || std::tuple(*rank, id) < *best)) best = std::tuple(*rank, id);
  }
  if (!best) return std::nullopt;
  return std::get<Id>(*best);
}

ConnectionBook::Id ConnectionBook::add(std::string peer, int socket, Time opened) {
  const Id id = next_++;
  Connection& c = connections_[id];
  c.peer = std::move(peer);
  c.socket = socket;
  c.waitingSince = opened;
  // A client that never sends anything thus still runs into the head deadline.
  c.headStart = opened;
  return id;
}

void ConnectionBook::remove(Id id) { connections_.erase(id); }

void ConnectionBook::markClosing(Id id) {
  if (Connection* c = find(id)) c->closing = true;
}

void ConnectionBook::received(Id id, std::uint64_t bytes, bool unread, Time now) {
  Connection* c = find(id);
  if (!c) return;
  // Set before the early return, since the library's reading changes it without new bytes
  // arriving.
  c->unread = unread;
  if (bytes <= c->bytes) return;
  c->bytes = bytes;
  c->lastByte = now;
  if (c->phase == Phase::waiting && !c->headStart) c->headStart = now;
}

void ConnectionBook::started(Id id, Time now) {
  if (Connection* c = find(id)) c->started = now;
}

void ConnectionBook::requestLine(Id id, Time now) {
  Connection* c = find(id);
  if (!c) return;
  c->phase = Phase::head;
  // A start already noted from the first byte stands, so a slow request line gains no time.
  if (!c->headStart) c->headStart = now;
}

void ConnectionBook::headEnd(Id id, bool bodyFollows, Time now) {
  Connection* c = find(id);
  if (!c) return;
  c->phase = bodyFollows ? Phase::body : Phase::answering;
  c->bodyStart = now;
  c->lastByte = now;
}

void ConnectionBook::bodyEnd(Id id) {
  if (Connection* c = find(id)) c->phase = Phase::answering;
}

void ConnectionBook::requestEnd(Id id, std::uint64_t bytes, Time now) {
  Connection* c = find(id);
  if (!c) return;
  c->phase = Phase::waiting;
  c->fresh = false;
  c->waitingSince = now;
  // The caller passes 0 when the socket cannot be read; the larger count keeps `bytes` from
  // falling. Setting `bytesThen` to it makes only later bytes count as a next head.
  c->bytes = std::max(c->bytes, bytes);
  c->bytesThen = c->bytes;
  c->headStart.reset();
}

bool ConnectionBook::overdue(const Connection& c, Time now) const {
  if (c.closing) return false;
  switch (c.phase) {
    case Phase::waiting:
    case Phase::head:
      // Without a head start, a kept-alive connection idles with no deadline.
      return c.headStart && now - *c.headStart >= limits_.headTime;
    case Phase::body:
      return now - c.bodyStart >= limits_.bodyTime || now - c.lastByte >= limits_.bodyGap;
    case Phase::answering:
      break;
  }
  return false;
}

std::vector<ConnectionBook::Id> ConnectionBook::overdue(Time now) const {
  std::vector<Id> late;
  for (const auto& [id, c] : connections_) {
    if (overdue(c, now)) late.push_back(id);
  }
  return late;
}

int ConnectionBook::socketOf(Id id) const {
  const auto found = connections_.find(id);
  return found == connections_.end() ? -1 : found->second.socket;
}

std::vector<std::pair<ConnectionBook::Id, int>> ConnectionBook::sockets() const {
  std::vector<std::pair<Id, int>> all;
  all.reserve(connections_.size());
  for (const auto& [id, c] : connections_) all.emplace_back(id, c.socket);
  return all;
}

ConnectionBook::Connection* ConnectionBook::find(Id id) {
  const auto found = connections_.find(id);
  return found == connections_.end() ? nullptr : &found->second;
}

}  // namespace tb::serve
