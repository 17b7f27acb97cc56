// Serve mode against clients that try to wear it out: huge or endless bodies, floods of
// headers, slow and silent clients, many ranges, stop signals in the middle of it all.
// Margins are wide so that a loaded machine cannot fail them; the figures are printed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "framework/asset_pack.h"
#include "serve/serve_mode.h"
#include "serve_harness.h"
#include "test_folders.h"

namespace tb::serve {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing::RawClient;
using testing::ServeProcess;
using testing::ServerThread;

constexpr std::size_t kMiB = 1u << 20;
constexpr std::size_t kBigAssetBytes = 4 * kMiB;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Flushing at once keeps the figure in the output even if the process dies later in the test.
void printFigure(const char* key, double value, const char* unit) {
  std::printf("figure %s %.1f %s\n", key, value, unit);
  std::fflush(stdout);
}

// One chunk of a chunked body: its size in hex, the bytes, the line ends.
std::string chunkOf(std::size_t size) {
  // For 262144 bytes the size line is 40000 in hex. The buffer has room for the 16 digits of a
  // 64-bit size, the line end and the terminator.
  char head[32];
  std::snprintf(head, sizeof head, "%zx\r\n", size);
  return head + std::string(size, 'a') + "\r\n";
}

// Sends up to `total` body bytes in chunks; stops early once the server closes.
void streamChunks(RawClient& client, std::size_t total) {
  const std::string chunk = chunkOf(256 * 1024);
  // The count includes the framing, 9 bytes for each chunk of 262144, so the body comes out at or
  // slightly around the total; for 600 MiB it is 2400 chunks.
  for (std::size_t sent = 0; sent < total; sent += chunk.size()) {
    if (!client.send(chunk)) return;
  }
  // The chunk of size zero ends the body; without it the server would go on waiting for more.
  client.send("0\r\n\r\n");
}

// Each extra header must bring its own line end, since the last one added here is the blank line
// that closes the head.
std::string postHead(int port, const std::string& operation, const std::string& extraHeaders) {
  return "POST /api/" + operation + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nContent-Type: application/json\r\n" + extraHeaders + "\r\n";
}

// A figure from /proc/<pid>/status such as "VmRSS:", in MiB; -1 when unreadable.
double statusMiB(pid_t pid, const std::string& field) {
  // Reads the first word of each line and skips the rest until the field matches. The field is
  // given with its colon, and the kernel's figure is in KiB: 51200 becomes 50.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  long kib = 0;
  while (status >> name) {
    if (name == field && status >> kib) return kib / 1024.0;
    status.ignore(1 << 12, '\n');
  }
  return -1;
}

// Lets VmHWM count from now: an earlier peak would otherwise pass for growth.
void resetPeakMemory(pid_t pid) {
  // Writing 5 makes the kernel set the peak back to the current resident size. The temporary
  // stream is flushed and closed at the end of the statement, so the reset is requested before the
  // caller goes on.
  std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

OperationTable echoOperations() {
  OperationTable table;
  table.add("Echo", false, bindArguments<std::string>([](const std::string& s) { return s; }));
  return table;
}

// An in-process server with two operations (Echo, Hold) and a 4 MiB file, under `limits`.
class LimitsTest : public testing::ServedTreeTest {
 protected:
  LimitsTest() { held_.addTo(operations_); }
  void TearDown() override {
    held_.release();
    ServedTreeTest::TearDown();
  }

  // Each test calls this first, because port() and goodCall() need the running server. Port 0 lets
  // the system pick a free one, so that tests do not collide.
  void start(ServeLimits limits = {}) {
    serve(operations_,
          {{"/index.html", "<!doctype html><title>x</title>"},
           {"/fonts/big.ttf", std::string(kBigAssetBytes, 'f')}},
          testing::serveOptions(0, limits));
  }

  // A well-behaved call: its answer's status, or 0 when there was none.
  int goodCall() const {
    httplib::Client client("127.0.0.1", port());
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    httplib::Result result = client.Post("/api/Echo", {{"Authorization", testing::kServeBearer}},
                                         R"(["ping"])", "application/json");
    // The body is compared too, so a 200 with a wrong answer also counts as 0.
    return result && result->body == R"("ping")" ? result->status : 0;
  }

  OperationTable operations_ = echoOperations();
  testing::HeldCalls held_;
};

TEST_F(LimitsTest, RefusalsComeBeforeTheBodyWhichIsNeverRead) {
  start();
  struct Case {
    const char* name;
    std::string operation;
    bool ownHost;
    bool token;
    std::string framing;  // how the body is announced
    int status;
  };
  const std::string endless = "Transfer-Encoding: chunked\r\n";
  // Each row breaks one rule and keeps the others, so the status tells which check answered. The
  // last length does not fit in 64 bits and must still give 413, not a wrapped or ignored number.
  const Case cases[] = {
      {"no token, chunked", "Echo", true, false, endless, 401},
      {"no token, declared 600 MB", "Echo", true, false, "Content-Length: 629145600\r\n", 401},
      {"foreign host, chunked", "Echo", false, true, endless, 403},
      {"unknown operation, chunked", "Nope", true, true, endless, 404},
      {"token, declared 600 MB", "Echo", true, true, "Content-Length: 629145600\r\n", 413},
      {"token, declared beyond 64 bits", "Echo", true, true,
       "Content-Length: 99999999999999999999999\r\n", 413},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawClient client(port());
    ASSERT_TRUE(client.connected());
    // With this header a server that wants the body first answers 100 Continue. That this never
    // shows up proves the refusal came before any request for the body.
    std::string headers = c.framing + "Expect: 100-continue\r\n";
    if (c.token) headers += "Authorization: " + testing::kServeBearer + "\r\n";
    std::string head = postHead(port(), c.operation, headers);
    // Replaces the 9 characters of the address in the Host header and keeps the port, so only the
    // host name is foreign.
    if (!c.ownHost) head.replace(head.find("127.0.0.1"), 9, "evil.example");
    client.send(head);
    streamChunks(client, 600 * kMiB);
    client.answer();
    EXPECT_EQ(client.status(), c.status) << client.answer();
    EXPECT_EQ(client.answer().find("100 Continue"), std::string::npos);
    // What got through is what the sockets' buffers hold, not the body.
    EXPECT_LT(client.bytesSent(), 32 * kMiB);
    EXPECT_FALSE(client.open());
  }
  EXPECT_EQ(goodCall(), 200);
}

TEST_F(LimitsTest, AChunkedBodyPastTheLimitLosesItsConnection) {
  // With the limit at 1 MiB and no length declared, the excess shows only while the body arrives.
  // The connection is then cut without a status line, unlike the 413 for a declared length.
  start({.maxBodyBytes = 1 * kMiB});
  RawClient client(port());
  client.send(postHead(port(), "Echo",
                       "Transfer-Encoding: chunked\r\nAuthorization: " + testing::kServeBearer +
                           "\r\n"));
  streamChunks(client, 600 * kMiB);
  EXPECT_EQ(client.status(), 0) << client.answer();
  EXPECT_FALSE(client.open());
  EXPECT_LT(client.bytesSent(), 32 * kMiB);
  // Within the limit a chunked body is read whole.
  RawClient small(port());
  // The body comes in chunks of 3 and 2 bytes that together make ["x"]. Connection: close lets
  // answer() return once the reply is complete instead of using up its wait.
  small.send(postHead(port(), "Echo",
                      "Transfer-Encoding: chunked\r\nConnection: close\r\nAuthorization: " +
                          testing::kServeBearer + "\r\n") +
             "3\r\n[\"x\r\n2\r\n\"]\r\n0\r\n\r\n");
  EXPECT_NE(small.answer().find("\r\n\r\n\"x\""), std::string::npos) << small.answer();
  EXPECT_EQ(small.status(), 200);
}

TEST_F(LimitsTest, TwoMillionHeadersAreRefused) {
  start();
  RawClient client(port());
  // The head is left open, without its blank line, so the lines that follow still count as headers
  // of this request.
  client.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) + "\r\n");
  std::string block;
  // One block is 158890 bytes, and 200 of them would make up the two million headers.
  for (int i = 0; i < 10000; ++i) block += "X-Filler: " + std::to_string(i) + "\r\n";
  const auto start = Clock::now();
  for (int sent = 0; sent < 2000000 && client.send(block); sent += 10000) {
  }
  client.answer();
  printFigure("serve.header_flood.refused_after", millisecondsSince(start), "ms");
  EXPECT_EQ(client.status(), 431) << client.answer().substr(0, 200);
  // The bound is 12 million bytes, about 75 of the 200 blocks, so the refusal has to come well
  // before the flood is over.
  EXPECT_LT(client.bytesSent(), 2000000u * 12 / 2);
  EXPECT_FALSE(client.open());
  EXPECT_EQ(goodCall(), 200);
}

// Clients that send a byte now and then to an operation: half of them in the head, half in
// the body.
class Drippers {
 public:
  Drippers(int port, const std::string& authorization, int count,
           const std::string& operation = "Echo") {
    for (int i = 0; i < count; ++i) {
      auto client = std::make_unique<RawClient>(port);
      std::string head = "POST /api/" + operation + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                         std::to_string(port) +
                         "\r\nAuthorization: " + authorization + "\r\nContent-Length: 100000\r\n";
      // Even clients send a whole head and the first byte of a body declared as 100000. Odd ones
      // stop after 20 characters, for Echo at "POST /api/Echo HTTP/", so the server has not yet
      // seen their token.
      client->send(i % 2 == 0 ? head + "\r\n[" : head.substr(0, 20));
      clients_.push_back(std::move(client));
    }
    // Started only after the list of clients is complete. The list does not change from then on,
    // so what this thread shares with the test is the stop flag and each client's atomic open
    // state.
    thread_ = std::thread([this] {
      while (!stop_) {
        // Sending also reads, which is how a cut by the server becomes visible to stillOpen(). The
        // short stall keeps one blocked client from holding up the others, and a closed client
        // returns at once.
        for (auto& client : clients_) client->send("x", milliseconds(100));
        std::this_thread::sleep_for(milliseconds(50));
      }
    });
  }
  ~Drippers() {
    // The thread must end before the clients it writes to are destroyed, and destroying a thread
    // that was not joined would terminate the program.
    stop_ = true;
    thread_.join();
  }

  int stillOpen() const {
    int open = 0;
    for (const auto& client : clients_) open += client->open() ? 1 : 0;
    return open;
  }

 private:
  std::vector<std::unique_ptr<RawClient>> clients_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(LimitsTest, EightSlowClientsDoNotHoldUpAGoodOne) {
  start();
  Drippers drippers(port(), testing::kServeBearer, 8);
  // Gives the server time to take in all the slow clients, so that the good call really runs
  // beside them.
  std::this_thread::sleep_for(milliseconds(300));
  const auto start = Clock::now();
  EXPECT_EQ(goodCall(), 200);
  const double latency = millisecondsSince(start);
  printFigure("serve.good_client_beside_8_slow.latency", latency, "ms");
  EXPECT_LT(latency, 5000);  // aim: well under a second
  // Shows that the good call was served next to the eight and not because they had been dropped.
  EXPECT_EQ(drippers.stillOpen(), 8);
}

TEST_F(LimitsTest, SilentAndSlowClientsAreCut) {
  start({.idleSeconds = 1, .bodyTime = seconds(1)});
  RawClient silent(port());
  silent.send("GET / HTTP/1.1\r\nHost: 127.0.0.1:");
  {
    Drippers slowBody(port(), testing::kServeBearer, 2);
    const auto start = Clock::now();
    while (slowBody.stillOpen() > 1 && millisecondsSince(start) < 20000) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    // The one dripping its body hit the body time; the one dripping its head holds out
    // until the head's time, which is longer.
    EXPECT_EQ(slowBody.stillOpen(), 1);
    while (slowBody.stillOpen() > 0 && millisecondsSince(start) < 20000) {
      std::this_thread::sleep_for(milliseconds(50));
    }
    EXPECT_EQ(slowBody.stillOpen(), 0);
  }
  silent.answer(seconds(20));
  EXPECT_FALSE(silent.open());
  EXPECT_EQ(silent.status(), 0);
  EXPECT_EQ(goodCall(), 200);
}

TEST_F(LimitsTest, ConnectionsBeyondTheBoundWaitOrAreRefused) {
  start({.maxConnections = 4, .idleSeconds = 2});
  // Requests being handled, which are never closed to make room (idle connections and
  // incomplete heads are: see the connection tests).
  std::vector<std::unique_ptr<RawClient>> holders;
  for (int i = 0; i < 4; ++i) {
    holders.push_back(std::make_unique<RawClient>(port()));
    holders.back()->send(testing::tokenPost(port(), "Hold", "[]"));
  }
  ASSERT_TRUE(held_.running(4));
  RawClient extra(port());
  extra.send("GET /fonts/big.ttf HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port()) +
             "\r\nConnection: close\r\n\r\n");
  // Not served while the four hold their places...
  extra.answer(milliseconds(500));
  EXPECT_EQ(extra.status(), 0);
  // ...and a call succeeds once they are gone.
  held_.release();
  holders.clear();
  const auto start = Clock::now();
  int status = 0;
  while (status != 200 && millisecondsSince(start) < 20000) status = goodCall();
  EXPECT_EQ(status, 200);
}

TEST_F(LimitsTest, RangesAreIgnoredAndNeverMultipart) {
  start();
  httplib::Client client("127.0.0.1", port());
  client.set_read_timeout(30);
  std::string many = "bytes=0-0";
  // Builds 2000 ranges of one byte each, from 0-0 to 1999-1999.
  for (int i = 1; i < 2000; ++i) many += "," + std::to_string(i) + "-" + std::to_string(i);
  for (const std::string& range : {std::string("bytes=0-0,2-2,4-4"), std::string("bytes=10-19"),
                                   std::string("bytes=-1"), many}) {
    SCOPED_TRACE(range.substr(0, 40));
    httplib::Result result = client.Get("/fonts/big.ttf", {{"Range", range}});
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    // A range that was honoured would give 206 and a partial or multipart body. Here each form,
    // even a single range, gets the whole file with its own content type.
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "font/ttf");
    EXPECT_EQ(result->body.size(), kBigAssetBytes);
  }
}

TEST(ServeStopTest, TheStoppingHookEndsRunningOperationsBeforeTheWait) {
  // Declared before the server, as are the flag and the table, so they still exist when the
  // server's destructor joins its thread.
  std::stop_source lifetime;  // what the application's network calls watch
  std::atomic<bool> running{false};
  OperationTable operations;
  operations.add("Wait", false, bindArguments<>([&] {
                   running = true;
                   const auto start = Clock::now();
                   // Without a stop request the operation ends by itself after 30 seconds, so a
                   // failing test is slow but does not hang.
                   while (!lifetime.stop_requested() && millisecondsSince(start) < 30000) {
                     std::this_thread::sleep_for(milliseconds(5));
                   }
                 }));
  ServeOptions options = testing::serveOptions(0);
  options.onStopping = [&] { lifetime.request_stop(); };
  const framework::AssetTree noAssets;
  ServerThread server(operations, noAssets, options);
  ASSERT_GT(server.port(), 0);
  // The call blocks until the operation ends, so it runs on its own thread. Its 60 second read
  // timeout is longer than the operation can last.
  auto call = std::async(std::launch::async, [&] {
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(60);
    return client.Post("/api/Wait", {{"Authorization", testing::kServeBearer}}, "[]",
                       "application/json");
  });
  while (!running) std::this_thread::sleep_for(milliseconds(5));
  const auto start = Clock::now();
  EXPECT_TRUE(server.stopAndJoin().ok());
  const double took = millisecondsSince(start);
  printFigure("serve.stop_with_running_operation", took, "ms");
  // If the hook ran only after waiting for running operations, the stop would take nearly the
  // operation's 30 seconds.
  EXPECT_LT(took, 5000);
  EXPECT_TRUE(lifetime.stop_requested());
  call.wait();
}

// ---- The real executable ----------------------------------------------------------------

// `tarnwick-box --serve` with private folders, announced and ready.
class ServedProcess {
 public:
  ServedProcess() : process_({"--serve"}) {
    const std::optional<std::string> line = process_.firstLine(seconds(60));
    if (line) address_ = testing::servingAddress(*line);
  }

  // Must be true before port(), bearer() or versionCall() is used, since they read the address
  // without a check. It is false when the first line did not come in time or was not the
  // announcement.
  bool ready() const { return address_.has_value(); }
  int port() const { return address_->port; }
  std::string bearer() const { return "Bearer " + address_->token; }
  ServeProcess& process() { return process_; }

  int versionCall() const {
    httplib::Client client("127.0.0.1", port());
    client.set_read_timeout(30);
    httplib::Result result =
        client.Post("/api/GetAppVersion", {{"Authorization", bearer()}}, "[]", "application/json");
    return result ? result->status : 0;
  }

 private:
  // The order of the members matters: the folders are set up before the process starts, and on
  // destruction the process is killed before the folders go.
  testing::IsolatedUserFolders folders_;
  ServeProcess process_;
  std::optional<testing::ServingAddress> address_;
};

// Connections that open and then send nothing, or their request line and then a byte of a
// header a second, watched on a thread of their own that notes how long each stayed open.
class Crowd {
 public:
  Crowd(int port, int silent, int slow) {
    for (int i = 0; i < silent + slow; ++i) {
      Member member{std::make_unique<RawClient>(port), Clock::now(), i >= silent};
      connected_ += member.client->connected() ? 1 : 0;
      if (member.slow) member.client->send("GET / HTTP/1.1\r\n");
      members_.push_back(std::move(member));
    }
    open_ = static_cast<int>(members_.size());
    thread_ = std::thread([this] { watch(); });
  }
  ~Crowd() { stop(); }

  int connected() const { return connected_; }

  // How many are still open once the server has closed them all, or `limit` has passed.
  int waitUntilClosed(milliseconds limit) {
    const auto start = Clock::now();
    while (open_ > 0 && Clock::now() - start < limit) std::this_thread::sleep_for(milliseconds(20));
    return open_;
  }

  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // After stop: the longest any of them stayed open, in milliseconds.
  double longestOpen() const {
    double longest = 0;
    for (const Member& member : members_) longest = std::max(longest, member.openFor);
    return longest;
  }

 private:
  struct Member {
    std::unique_ptr<RawClient> client;
    Clock::time_point opened;
    bool slow;
    bool open = true;
    double openFor = 0;
  };

  void watch() {
    auto dripped = Clock::now();
    while (!stop_ && open_ > 0) {
      const bool drip = Clock::now() - dripped >= seconds(1);
      if (drip) dripped = Clock::now();
      for (Member& member : members_) {
        if (!member.open) continue;
        RawClient& client = *member.client;
        const bool still = drip && member.slow
                               ? client.send("a", milliseconds(100)) && client.checkOpen()
                               : client.checkOpen();
        if (still) continue;
        member.open = false;
        member.openFor = millisecondsSince(member.opened);
        --open_;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    for (Member& member : members_) {
      if (member.open) member.openFor = millisecondsSince(member.opened);
    }
  }

  std::vector<Member> members_;
  int connected_ = 0;
  std::atomic<int> open_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Raises this process's soft limit of open descriptors to `wanted` where it is lower; false
// when the hard limit does not allow it.
bool descriptorsFor(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= wanted) return true;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return false;
  limit.rlim_cur = wanted;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

TEST(ServeProcessLimitsTest, SilentAndSlowCrowdsDoNotStarveThePage) {
  // The crowd's sockets are this process's; the server, a process of its own, keeps few.
  ASSERT_TRUE(descriptorsFor(1024)) << "needs ulimit -n of at least 1024";
  ServedProcess served;
  ASSERT_TRUE(served.ready());
  const ServeLimits defaults;
  Crowd crowd(served.port(), 200, 50);
  ASSERT_EQ(crowd.connected(), 250);
  const auto start = Clock::now();
  EXPECT_EQ(served.versionCall(), 200);
  const double latency = millisecondsSince(start);
  printFigure("serve.page_call_beside_200_silent_50_slow.latency", latency, "ms");
  EXPECT_LT(latency, 2000);
  // Those not closed to make room are closed by the head's time, dripping or not.
  const auto headTime = std::chrono::duration_cast<milliseconds>(defaults.headTime);
  EXPECT_EQ(crowd.waitUntilClosed(headTime + seconds(5)), 0);
  crowd.stop();
  printFigure("serve.crowd_of_250.longest_open", crowd.longestOpen(), "ms");
  EXPECT_LT(crowd.longestOpen(), static_cast<double>((headTime + milliseconds(2500)).count()));
  EXPECT_EQ(served.versionCall(), 200);
}

TEST(ServeProcessLimitsTest, A600MegabyteChunkedBodyLeavesMemoryAlone) {
  ServedProcess served;
  ASSERT_TRUE(served.ready());
  ASSERT_EQ(served.versionCall(), 200);
  struct Case {
    const char* name;
    bool token;
    int status;  // 0: the connection is cut
    double maxGrowthMiB;
  };
  const Case cases[] = {
      {"without token", false, 401, 50},
      // The body is kept up to the 64 MiB limit, then the connection is cut; the string's
      // doubling and the blocks the allocator keeps for reuse come on top.
      {"with token", true, 0, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t pid = served.process().pid();
    // Both cases run against the same process, so the peak is reset for each one; otherwise the
    // first could count towards the second.
    resetPeakMemory(pid);
    const double before = statusMiB(pid, "VmRSS:");
    RawClient client(served.port());
    std::string headers = "Transfer-Encoding: chunked\r\n";
    if (c.token) headers += "Authorization: " + served.bearer() + "\r\n";
    client.send(postHead(served.port(), "GetAppVersion", headers));
    streamChunks(client, 600 * kMiB);
    client.answer();
    // Compares the peak since the reset with the resident size before the upload, which also
    // catches memory that was freed again by now.
    const double growth = statusMiB(pid, "VmHWM:") - before;
    printFigure(c.token ? "serve.chunked_600mb.with_token.rss_growth"
                        : "serve.chunked_600mb.without_token.rss_growth",
                growth, "MiB");
    EXPECT_GT(before, 0);
    EXPECT_LT(growth, c.maxGrowthMiB);
    EXPECT_EQ(client.status(), c.status);
    // Leaves room above the 64 MiB that the case with a token may send, plus socket buffers, yet
    // stays far below the 600 MiB offered.
    EXPECT_LT(client.bytesSent(), 100 * kMiB);
    EXPECT_EQ(served.versionCall(), 200);
  }
}

TEST(ServeProcessLimitsTest, StopSignalsEndItAtOnceDuringDrippingUploads) {
  // Each signal ends its process, so each round starts a new one.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    ServedProcess served;
    ASSERT_TRUE(served.ready());
    Drippers withToken(served.port(), served.bearer(), 4, "GetAppVersion");
    Drippers withoutToken(served.port(), "Bearer wrong", 4, "GetAppVersion");
    std::this_thread::sleep_for(milliseconds(300));
    const auto start = Clock::now();
    ASSERT_EQ(kill(served.process().pid(), signal), 0);
    const std::optional<int> status = served.process().waitForExit(seconds(30));
    const double took = millisecondsSince(start);
    printFigure(signal == SIGTERM ? "serve.sigterm_during_drips.exit"
                                  : "serve.sigint_during_drips.exit",
                took, "ms");
    ASSERT_TRUE(status.has_value()) << "still running after the signal";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    // A normal exit with status 0 means the signal was handled and led to an orderly stop; the
    // default action would show up as ended by a signal.
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_LT(took, 5000);  // aim: well under two seconds
  }
}

TEST(ServeProcessLimitsTest, StartFailuresOfServeModeEndWithAFailureStatus) {
  // Holds the port for the whole test, so the case that asks for it finds it in use.
  testing::TakenPort taken;
  ASSERT_GT(taken.port(), 0);
  const std::string takenPort = std::to_string(taken.port());
  struct Case {
    std::vector<std::string> args;
    std::string line;
    int status;
  };
  // The same bad argument ends with 1 under --serve and with 0 without it, while the message stays
  // the same.
  const Case cases[] = {
      {{"--serve", "--port=http"},
       "Error: invalid port \"http\": expected a number from 0 to 65535", 1},
      {{"--serve", "--port=65536"},
       "Error: invalid port \"65536\": expected a number from 0 to 65535", 1},
      {{"--serve", "--port=" + takenPort},
       "Error: cannot listen on 127.0.0.1:" + takenPort + ": address already in use", 1},
      {{"--serve", "--document-tool=bogus"}, "Error: unknown document tool \"bogus\"", 1},
      // The window roles keep their status.
      {{"--port=http"}, "Error: invalid port \"http\": expected a number from 0 to 65535", 0},
      {{"--document-tool=bogus"}, "Error: unknown document tool \"bogus\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    testing::IsolatedUserFolders folders;
    // Standard error shares the pipe, so the message is found whichever stream it goes to, but it
    // must be the very first line.
    ServeProcess process(c.args, true);
    ASSERT_TRUE(process.started());
    EXPECT_EQ(process.firstLine(seconds(60)), c.line);
    const std::optional<int> status = process.waitForExit(seconds(60));
    ASSERT_TRUE(status.has_value());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), c.status);
  }
}

}  // namespace
}  // namespace tb::serve
