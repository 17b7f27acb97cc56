// Serve mode's connections on real loopback sockets: which one is closed to make room for a
// newcomer, per client address and for the whole pool, and the deadlines of heads and bodies.
// Deadlines are short here to keep the tests quick; the defaults are tried on the real
// executable (serve_limits_test).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "serve/serve_mode.h"
#include "serve_harness.h"

namespace tb::serve {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::RawClient;

constexpr const char* kPage = "<!doctype html><title>room</title>";

milliseconds since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

// An in-process server with "Echo", "Hold" and one page.
class ConnectionsTest : public testing::ServedTreeTest {
 protected:
  ConnectionsTest() {
    operations_.add("Echo",
                    false, bindArguments<std::string>([](const std::string& s) { return s; }));
    held_.addTo(operations_);
  }
  void TearDown() override {
    held_.release();
    ServedTreeTest::TearDown();
  }

  void start(ServeLimits limits) {
    serve(operations_, {{"/index.html", kPage}}, testing::serveOptions(0, limits));
  }

  std::string pageRequest(bool close) const {
    return "GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) + "\r\n" +
           (close ? "Connection: close\r\n" : "") + "\r\n";
  }

  OperationTable operations_;
  testing::HeldCalls held_;
};

// ---- Making room --------------------------------------------------------------------------

enum class Kind {
  silent,          // opened, nothing sent
  keptAlive,       // one page answered, the connection kept
  partialHead,     // part of a request line
  partialHeaders,  // a request line and part of the headers
  held,            // a request being handled
};

struct Existing {
  Kind kind;
  const char* source;
};

struct RoomCase {
  const char* name;
  unsigned maxPerPeer;
  unsigned maxConnections;
  std::vector<Existing> open;  // oldest first
  const char* newcomer;
  int closed;  // index into open of the one closed for the newcomer; -1 for none
  bool waits;  // the newcomer waits until the held requests end
};

class RoomTest : public ConnectionsTest, public ::testing::WithParamInterface<RoomCase> {
 protected:
  std::unique_ptr<RawClient> open(const Existing& existing, int& held) {
    auto client = std::make_unique<RawClient>(port(), existing.source);
    switch (existing.kind) {
      case Kind::silent:
        break;
      case Kind::keptAlive:
        client->send(pageRequest(false));
        client->answerUntil(kPage, seconds(5));
        break;
      case Kind::partialHead:
        client->send("GET /index.html HT");
        break;
      case Kind::partialHeaders:
        client->send("GET /index.html HTTP/1.1\r\nHost: 127.0");
        break;
      case Kind::held:
        client->send(testing::tokenPost(port(), "Hold", "[]"));
        EXPECT_TRUE(held_.running(++held));
        break;
    }
    return client;
  }
};

TEST_P(RoomTest, ClosesTheConnectionThatDoesLeastHarm) {
  const RoomCase& c = GetParam();
  start({.maxConnections = c.maxConnections, .maxPerPeer = c.maxPerPeer, .headTime = seconds(20)});
  std::vector<std::unique_ptr<RawClient>> existing;
  int held = 0;
  for (const Existing& e : c.open) {
    existing.push_back(open(e, held));
    ASSERT_TRUE(existing.back()->connected());
    // Each older than the next, and all past the moment a fresh one is left alone.
    std::this_thread::sleep_for(milliseconds(c.open.size() == existing.size() ? 600 : 20));
  }
  RawClient newcomer(port(), c.newcomer);
  ASSERT_TRUE(newcomer.connected());
  newcomer.send(pageRequest(true));
  if (c.waits) {
    newcomer.answer(milliseconds(500));
    EXPECT_EQ(newcomer.status(), 0) << newcomer.answer();
    for (const auto& client : existing) EXPECT_TRUE(client->checkOpen());
    held_.release();
  }
  EXPECT_NE(newcomer.answer(seconds(10)).find(kPage), std::string::npos) << newcomer.answer();
  EXPECT_EQ(newcomer.status(), 200);
  if (c.waits) return;  // the held ones have ended: which of them made room is not the point
  for (std::size_t i = 0; i < existing.size(); ++i) {
    SCOPED_TRACE("connection " + std::to_string(i));
    if (static_cast<int>(i) == c.closed) {
      existing[i]->answer(seconds(5));
      EXPECT_FALSE(existing[i]->open());
    } else {
      EXPECT_TRUE(existing[i]->checkOpen());
    }
  }
}

const char* const kOne = "127.0.0.1";
const char* const kTwo = "127.0.0.2";
const char* const kThree = "127.0.0.3";

INSTANTIATE_TEST_SUITE_P(
    Rule, RoomTest,
    ::testing::Values(
        RoomCase{"ConnectionsThatSendNothingAreHeldApart", 2, 16,
                 {{Kind::silent, kOne}, {Kind::silent, kOne}, {Kind::silent, kOne}}, kOne, -1,
                 false},
        RoomCase{"HeldApartTheOldestSilentOneMakesRoom", 16, 3,
                 {{Kind::silent, kOne}, {Kind::silent, kTwo}, {Kind::silent, kOne}}, kOne, 0,
                 false},
        RoomCase{"TheOldestIdleFirst", 3, 16,
                 {{Kind::partialHead, kOne}, {Kind::keptAlive, kOne}, {Kind::keptAlive, kOne}},
                 kOne, 1, false},
        RoomCase{"KeptAliveBetweenRequestsBeforeAnIncompleteHead", 2, 16,
                 {{Kind::partialHeaders, kOne}, {Kind::keptAlive, kOne}}, kOne, 1, false},
        RoomCase{"TheOldestIncompleteHeadWhenNoneIsIdle", 3, 16,
                 {{Kind::held, kOne}, {Kind::partialHeaders, kOne}, {Kind::partialHead, kOne}},
                 kOne, 1, false},
        RoomCase{"RequestsBeingHandledAreNeverClosed", 2, 16,
                 {{Kind::held, kOne}, {Kind::held, kOne}}, kOne, -1, true},
        RoomCase{"TheBoundIsPerPeer", 2, 16,
                 {{Kind::partialHead, kTwo}, {Kind::partialHead, kTwo}}, kOne, -1, false},
        RoomCase{"APeerAtItsBoundMakesRoomAmongItsOwn", 2, 16,
                 {{Kind::keptAlive, kTwo}, {Kind::partialHead, kOne}, {Kind::keptAlive, kOne}},
                 kOne, 2, false},
        RoomCase{"AFullPoolMakesRoomAcrossPeers", 3, 3,
                 {{Kind::held, kTwo}, {Kind::partialHead, kTwo}, {Kind::keptAlive, kThree}}, kOne,
                 2, false}),
    [](const ::testing::TestParamInfo<RoomCase>& info) { return std::string(info.param.name); });

// ---- Deadlines ----------------------------------------------------------------------------

constexpr milliseconds kHeadTime{1000};
constexpr milliseconds kBodyGap{1000};
// Late by at most the gate's tick and a loaded machine.
constexpr milliseconds kLate{1500};

// Sends `bytes` one at a time, `every` apart, until they are all sent or the server closes;
// true when it closed.
bool drip(RawClient& client, std::string_view bytes, milliseconds every) {
  for (char byte : bytes) {
    if (!client.send(std::string(1, byte)) || !client.checkOpen()) return true;
    std::this_thread::sleep_for(every);
  }
  return !client.checkOpen();
}

// How long after `start` the server closed the connection; nullopt when it stayed open for
// `limit`.
std::optional<milliseconds> closedAfter(RawClient& client, Clock::time_point start,
                                        milliseconds limit) {
  while (client.checkOpen() && since(start) < limit) std::this_thread::sleep_for(milliseconds(10));
  if (client.checkOpen()) return std::nullopt;
  return since(start);
}

struct DeadlineCase {
  const char* name;
  // Acts as a client; returns when the deadline under test began.
  Clock::time_point (*act)(RawClient& client, int port);
  milliseconds deadline;
};

const std::string kDrippedHeader = "X-Slow: " + std::string(40, 'a');

Clock::time_point staySilent(RawClient&, int) { return Clock::now(); }

Clock::time_point dripAHead(RawClient& client, int) {
  const Clock::time_point start = Clock::now();
  client.send("GET /index.html HTTP/1.1\r\n");
  drip(client, kDrippedHeader, milliseconds(100));
  return start;
}

Clock::time_point idleThenDripTheNextHead(RawClient& client, int port) {
  client.send("GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
  client.answerUntil(kPage, seconds(5));
  // Between two requests only the library's idle time counts, which is longer.
  std::this_thread::sleep_for(kHeadTime + milliseconds(500));
  EXPECT_TRUE(client.checkOpen());
  const Clock::time_point start = Clock::now();
  drip(client, "GET /index.html HTTP/1.1\r\n" + kDrippedHeader, milliseconds(100));
  return start;
}

Clock::time_point stallABody(RawClient& client, int port) {
  client.send("POST /api/Echo HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
              "\r\nAuthorization: " + testing::kServeBearer + "\r\nContent-Length: 100\r\n\r\n");
  std::this_thread::sleep_for(milliseconds(300));
  client.send("[\"");
  return Clock::now();
}

TEST_F(ConnectionsTest, HeadsAndBodiesHaveDeadlines) {
  start({.idleSeconds = 10,
         .headTime = std::chrono::duration_cast<seconds>(kHeadTime),
         .bodyGap = std::chrono::duration_cast<seconds>(kBodyGap),
         .bodyTime = seconds(30)});
  const DeadlineCase cases[] = {
      {"silent from the start", staySilent, kHeadTime},
      {"a head dripped a byte every 100 ms", dripAHead, kHeadTime},
      {"idle between requests, then the next head dripped", idleThenDripTheNextHead, kHeadTime},
      {"a body that stops", stallABody, kBodyGap},
  };
  std::vector<std::future<std::optional<milliseconds>>> results;
  for (const DeadlineCase& c : cases) {
    results.push_back(std::async(std::launch::async, [this, &c] {
      RawClient client(port());
      const Clock::time_point start = c.act(client, port());
      return closedAfter(client, start, c.deadline + seconds(10));
    }));
  }
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::optional<milliseconds> closed = results[i].get();
    ASSERT_TRUE(closed.has_value()) << "still open";
    std::printf("figure serve.deadline.%zu.closed_after %lld ms\n", i,
                static_cast<long long>(closed->count()));
    EXPECT_GE(*closed, cases[i].deadline - milliseconds(100));
    EXPECT_LE(*closed, cases[i].deadline + kLate);
  }
}

TEST_F(ConnectionsTest, ABodyThatKeepsComingIsNotCutByTheGap) {
  start(
      {.idleSeconds = 10, .headTime = seconds(1), .bodyGap = seconds(1), .bodyTime = seconds(30)});
  RawClient client(port());
  const std::string text(8, 'a');
  const std::string body = "[\"" + text + "\"]";
  client.send("POST /api/Echo HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) +
              "\r\nAuthorization: " + testing::kServeBearer + "\r\nConnection: close\r\n" +
              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, 2));
  // Longer in all than the gap and the head's time, yet never silent for the gap.
  EXPECT_FALSE(drip(client, text, milliseconds(300)));
  client.send(body.substr(2 + text.size()));
  EXPECT_NE(client.answer().find("\r\n\r\n\"" + text + "\""), std::string::npos) << client.answer();
  EXPECT_EQ(client.status(), 200);
}

}  // namespace
}  // namespace tb::serve
