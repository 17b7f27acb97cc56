// Which connection serve mode closes to make room, and when one has overstayed: the book's
// answers for connections in every state, on a clock of the test's own.
#include "serve/connection_book.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace tb::serve {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Time = ConnectionBook::Time;
using Verdict = ConnectionBook::Verdict;

// Puts connections into chosen states by replaying the reports a server would make, then asks the
// book whom to close for a newcomer and who is past a deadline. No real clock or socket is
// involved: each report carries a time counted back from this constant, and the questions are
// asked at it or shortly after. Starting an hour in leaves room for the longest age used, 600
// seconds, without going before the clock's zero. The last test covers what remains of a
// connection once it is removed.
const Time kNow = Time{} + hours(1);

// What an open connection has done so far.
enum class Doing {
  silent,          // opened, no byte since
  keptAlive,       // answered once, no byte since
  nextHead,        // answered once, then the first bytes of its next request
  partialHead,     // bytes, but not yet a whole request line
  unreadRequest,   // a whole request the library has not begun to read
  requestLine,     // its request line parsed, the headers still coming
  body,            // head done, its body arriving
  answering,       // its operation running or its answer going out
  closing,         // silent and already being shut
};

// One connection to set up. Its position in a case's list matters, because the expected victim is
// named by index.
struct Open {
  std::string peer;
  Doing doing;
  milliseconds age;  // since it opened, or since the last thing it did
};

// Adds the connection and makes the reports that lead to its state, in the order a request goes
// through them. The last report that counts for the state is stamped `then`, so at `now` the state
// is exactly `age` old.
ConnectionBook::Id build(ConnectionBook& book, const Open& open, Time now) {
  const Time then = now - open.age;
  // The 0 is the socket, which socketOf would give back; the tests that use build never ask for
  // it.
  const ConnectionBook::Id id = book.add(open.peer, 0, then);
  // An unread request is one the library has not begun on, so this report must be missing for that
  // state alone.
  if (open.doing != Doing::unreadRequest) book.started(id, then);
  switch (open.doing) {
    case Doing::silent:
      break;
    case Doing::closing:
      book.markClosing(id);
      break;
    case Doing::partialHead:
      book.received(id, 5, false, then);
      break;
    case Doing::unreadRequest:
      book.received(id, 232, true, then);
      break;
    case Doing::requestLine:
      book.received(id, 30, false, then);
      book.requestLine(id, then);
      break;
    case Doing::body:
      book.received(id, 300, false, then);
      book.requestLine(id, then);
      // The flag tells the book whether a body follows: true leaves the connection receiving,
      // false in the answering case takes it straight to being handled.
      book.headEnd(id, true, then);
      break;
    case Doing::answering:
      book.received(id, 300, false, then);
      book.requestLine(id, then);
      book.headEnd(id, false, then);
      break;
    case Doing::keptAlive:
    case Doing::nextHead:
      // The finished exchange lies a second earlier, so that only the last step carries the age.
      // For nextHead at 5 seconds, the answer ended 6 seconds ago and the new bytes came 5 seconds
      // ago; the total going from 300 to 310 marks them as belonging to the next request.
      book.received(id, 300, false, then - seconds(1));
      book.requestLine(id, then - seconds(1));
      book.headEnd(id, false, then - seconds(1));
      book.requestEnd(id, 300, open.doing == Doing::keptAlive ? then : then - seconds(1));
      if (open.doing == Doing::nextHead) book.received(id, 310, false, then);
      break;
  }
  return id;
}

// The rows are positional and put the bound per peer first: "3, 8" means three connections for one
// peer and eight in all.
struct RoomCase {
  const char* name;
  unsigned maxPerPeer;
  unsigned maxConnections;
  std::vector<Open> open;
  std::string newcomer;
  Verdict verdict;
  int victim;  // index into open; -1 for none
};

TEST(ConnectionBookTest, MakesRoomByClosingTheConnectionThatDoesLeastHarm) {
  // Below the time a new head is given to settle; the cases show that 200 ms is still too early to
  // close one and 2 seconds is not. Silence gets no such grace and is closed even at this age.
  const milliseconds young{20};
  const milliseconds settled{600};
  // State outranks age: with a partial head of 3 seconds and silent ones of 2 and 1, the victim is
  // the silent one of 2 seconds. Connections being shut do not count against the bounds, so three
  // from A with one closing leaves room under a bound of three, yet two closing in a pool of two
  // make the newcomer wait.
  const RoomCase cases[] = {
      {"under both bounds", 3, 4, {{"A", Doing::silent, settled}}, "A", Verdict::admit, -1},
      {"idle before an incomplete head, the oldest idle first",
       3, 8,
       {{"A", Doing::partialHead, seconds(3)},
        {"A", Doing::silent, seconds(2)},
        {"A", Doing::silent, seconds(1)}},
       "A", Verdict::evict, 1},
      {"kept alive between requests, even just answered, before an incomplete head",
       3, 8,
       {{"A", Doing::requestLine, seconds(3)},
        {"A", Doing::keptAlive, milliseconds(1)},
        {"A", Doing::body, seconds(5)}},
       "A", Verdict::evict, 1},
      {"the oldest incomplete head when none is idle",
       3, 8,
       {{"A", Doing::partialHead, seconds(1)},
        {"A", Doing::requestLine, seconds(2)},
        {"A", Doing::nextHead, seconds(1)}},
       "A", Verdict::evict, 1},
      {"never one whose request is being handled",
       3, 8,
       {{"A", Doing::body, seconds(9)},
        {"A", Doing::answering, seconds(9)},
        {"A", Doing::answering, seconds(1)}},
       "A", Verdict::wait, -1},
      {"nor one whose bytes the server has yet to read",
       2, 8,
       {{"A", Doing::unreadRequest, seconds(3)}, {"A", Doing::answering, settled}},
       "A", Verdict::wait, -1},
      {"a head just begun is left to show what it is",
       3, 8,
       {{"A", Doing::partialHead, young},
        {"A", Doing::requestLine, milliseconds(200)},
        {"A", Doing::answering, settled}},
       "A", Verdict::wait, -1},
      {"silence is closed however young",
       2, 8,
       {{"A", Doing::silent, young}, {"A", Doing::answering, settled}},
       "A", Verdict::evict, 0},
      {"a next request just begun is left to settle too",
       2, 8,
       {{"A", Doing::nextHead, young}, {"A", Doing::answering, settled}},
       "A", Verdict::wait, -1},
      {"one being shut leaves its room at once",
       3, 8,
       {{"A", Doing::closing, seconds(2)},
        {"A", Doing::silent, seconds(1)},
        {"A", Doing::silent, seconds(1)}},
       "A", Verdict::admit, -1},
      {"but not when as many as the pool are being shut",
       3, 2,
       {{"B", Doing::closing, seconds(2)}, {"C", Doing::closing, seconds(1)}},
       "A", Verdict::wait, -1},
      {"a peer at its bound makes room among its own connections",
       2, 8,
       {{"B", Doing::silent, seconds(5)},
        {"A", Doing::partialHead, seconds(1)},
        {"A", Doing::silent, settled}},
       "A", Verdict::evict, 2},
      {"another peer is let in beside a peer at its bound",
       2, 8,
       {{"A", Doing::silent, seconds(5)}, {"A", Doing::silent, seconds(5)}},
       "B", Verdict::admit, -1},
      {"a full pool makes room across peers",
       3, 3,
       {{"B", Doing::partialHead, seconds(5)},
        {"C", Doing::silent, seconds(1)},
        {"D", Doing::answering, seconds(9)}},
       "A", Verdict::evict, 1},
      {"a full pool of requests being handled",
       3, 2,
       {{"B", Doing::body, seconds(5)}, {"C", Doing::answering, seconds(5)}},
       "A", Verdict::wait, -1},
  };
  for (const RoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionBook book({.maxConnections = c.maxConnections, .maxPerPeer = c.maxPerPeer});
    std::vector<ConnectionBook::Id> ids;
    // The ids are kept in the order of c.open, which is what lets c.victim index them below.
    for (const Open& open : c.open) ids.push_back(build(book, open, kNow));
    const ConnectionBook::Room room = book.roomFor(c.newcomer, kNow);
    EXPECT_EQ(room.verdict, c.verdict);
    // Without a victim the room is expected to carry 0 as its id.
    EXPECT_EQ(room.victim, c.victim < 0 ? 0 : ids[static_cast<std::size_t>(c.victim)]);
  }
}

struct DeadlineCase {
  const char* name;
  Open open;
  // Bytes that came since, one every `every` up to now; zero for none.
  milliseconds every;
  bool overdue;
};

TEST(ConnectionBookTest, EndsConnectionsPastTheirDeadlines) {
  // The three limits differ so that each case shows which one acted. A body silent for 2 seconds
  // ends by the gap; one with a byte each second passes the gap and ends only at 60 seconds.
  // Reaching a limit is enough: a head is overdue at 5 seconds but not at 4.9.
  const ServeLimits limits{.headTime = seconds(5), .bodyGap = seconds(2), .bodyTime = seconds(60)};
  const milliseconds none{0};
  const milliseconds often{100};
  const DeadlineCase cases[] = {
      {"silent, within the head's time", {"A", Doing::silent, milliseconds(4900)}, none, false},
      {"silent, at the head's time", {"A", Doing::silent, seconds(5)}, none, true},
      {"a head that keeps dripping", {"A", Doing::partialHead, seconds(5)}, often, true},
      {"headers that keep dripping", {"A", Doing::requestLine, seconds(5)}, often, true},
      {"kept alive and silent for long", {"A", Doing::keptAlive, seconds(600)}, none, false},
      {"a next request within the head's time", {"A", Doing::nextHead, milliseconds(4900)}, none,
       false},
      {"a next request at the head's time", {"A", Doing::nextHead, seconds(5)}, none, true},
      {"a body that stopped", {"A", Doing::body, seconds(2)}, none, true},
      {"a body that keeps coming", {"A", Doing::body, seconds(59)}, seconds(1), false},
      {"a body at its whole time", {"A", Doing::body, seconds(60)}, seconds(1), true},
      {"an operation that runs for long", {"A", Doing::answering, seconds(600)}, none, false},
      {"one already being shut", {"A", Doing::closing, seconds(600)}, none, false},
  };
  for (const DeadlineCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionBook book(limits);
    const ConnectionBook::Id id = build(book, c.open, kNow);
    if (c.every.count() > 0) {
      // Starts above the totals build reported, because each report gives the bytes received so
      // far and the count has to keep rising.
      std::uint64_t bytes = 1000;
      // Runs up to and including kNow, so a dripping connection has just been heard from when it
      // is judged; a head must be overdue all the same.
      for (Time t = kNow - c.open.age + c.every; t <= kNow; t += c.every) {
        book.received(id, ++bytes, false, t);
      }
    }
    EXPECT_EQ(book.overdue(kNow), c.overdue ? std::vector{id} : std::vector<ConnectionBook::Id>{});
  }
}

TEST(ConnectionBookTest, ARemovedConnectionIsForgottenAndLateReportsAreIgnored) {
  ConnectionBook book({.maxConnections = 1});
  const ConnectionBook::Id id = book.add("A", 7, kNow);
  book.started(id, kNow);
  EXPECT_EQ(book.socketOf(id), 7);
  // B is a different peer, so it is the pool of one that is full, and A, silent for a second, is
  // the one to go. The verdict alone does not take A out of the book; remove does.
  EXPECT_EQ(book.roomFor("B", kNow + seconds(1)).verdict, Verdict::evict);
  book.remove(id);
  // Reports may still arrive for an id that is gone. They must not bring it back, or the pool of
  // one would stay full and B would not be admitted below.
  book.requestLine(id, kNow);
  book.requestEnd(id, 10, kNow);
  EXPECT_EQ(book.size(), 0u);
  EXPECT_EQ(book.socketOf(id), -1);
  EXPECT_EQ(book.roomFor("B", kNow).verdict, Verdict::admit);
}

}  // namespace
}  // namespace tb::serve
