/*
 * Runs the HTTP client against a real server on the loopback interface and checks how each outcome
 * is reported. A reply carries the stage the request reached, so the tests tell apart requests
 * that could not be built, got no answer, broke off while reading or finished. An error status
 * such as 429 still counts as finished. Each server test builds its own fixture, whose routes must
 * be in place before the server starts and whose slow route waits on a shared flag.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "loopback_server.h"

namespace tb {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

struct Fixture {
  LoopbackServer<> server;
  std::string origin;
  // Read by the /slow handler on a server thread while the test thread sets it, hence atomic.
  std::atomic<bool> release{false};

  Fixture() {
    auto& r = server.routes();
    r.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + " " + req.get_header_value("Accept") + " " + req.get_header_value("User-Agent"),
                      "text/plain");
    });
    r.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("got " + req.body + " as " + req.get_header_value("Content-Type"), "text/plain");
    });
    r.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_content(R"({"error":"slow down"})", "application/json");
    });
    r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(3 * 1024 * 1024, 'x'), "text/plain");
    });
    // Holds the answer back for at most 300 × 10 ms = 3 s, or until release is set, so a forgotten
    // request cannot hang the run.
    r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 300 && !release; ++i) std::this_thread::sleep_for(10ms);
      res.set_content("late", "text/plain");
    });
    r.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo"); });
    origin = server.start();
  }
  // The destructor body runs before the members are destroyed, so a waiting /slow handler is let
  // go before the server is torn down.
  ~Fixture() { release = true; }

  // A maxBytes of 0 means no limit: the /big test gets all 3 MiB that way.
  HttpReply get(const std::string& path, std::size_t maxBytes = 0,
                std::chrono::milliseconds timeout = 5000ms) {
    HttpRequest request;
    request.url = origin + path;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", "TarnwickBox/0.1"}};
    request.maxBodyBytes = maxBytes;
    request.timeout = timeout;
    return httpRequest(request);
  }
};

TEST(HttpClient, GetAndPostWithHeaders) {
  Fixture f;
  HttpReply got = f.get("/echo");
  ASSERT_EQ(got.stage, HttpReply::Stage::done) << got.error.message;
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "GET application/json TarnwickBox/0.1");

  HttpRequest post;
  post.method = "POST";
  post.url = f.origin + "/echo";
  post.headers = {{"Content-Type", "application/json"}};
  post.body = R"({"a":1})";
  post.timeout = 5s;
  HttpReply posted = httpRequest(post);
  EXPECT_EQ(posted.body, R"(got {"a":1} as application/json)");
}

TEST(HttpClient, StatusesRedirectsAndLimits) {
  Fixture f;
  HttpReply busy = f.get("/busy");
  EXPECT_EQ(busy.stage, HttpReply::Stage::done);
  EXPECT_EQ(busy.status, 429);
  EXPECT_EQ(busy.body, R"({"error":"slow down"})");

  HttpReply moved = f.get("/moved");
  EXPECT_EQ(moved.status, 302);  // not followed

  // The body is cut at exactly 2 MiB of the 3 MiB sent. Hitting the limit is not an error: the
  // stage is still done, and truncated is what tells the caller.
  HttpReply big = f.get("/big", 2 * 1024 * 1024);
  EXPECT_EQ(big.stage, HttpReply::Stage::done);
  EXPECT_EQ(big.body.size(), 2u * 1024 * 1024);
  EXPECT_TRUE(big.truncated);

  HttpReply whole = f.get("/big");
  EXPECT_EQ(whole.body.size(), 3u * 1024 * 1024);
  EXPECT_FALSE(whole.truncated);
}

TEST(HttpClient, StreamsToASinkThatMayRefuse) {
  Fixture f;
  std::size_t streamed = 0;
  HttpRequest request;
  request.url = f.origin + "/big";
  request.timeout = 5s;
  // With a sink the bytes go to the callback and the reply's body stays empty. Returning true asks
  // for more.
  request.sink = [&](std::string_view chunk) {
    streamed += chunk.size();
    return true;
  };
  HttpReply reply = httpRequest(request);
  EXPECT_EQ(reply.stage, HttpReply::Stage::done);
  EXPECT_EQ(streamed, 3u * 1024 * 1024);
  EXPECT_TRUE(reply.body.empty());

  // Same request with a sink that refuses its first chunk. The failure is at the read stage
  // because the answer had already begun to arrive.
  request.sink = [](std::string_view) { return false; };
  HttpReply refused = httpRequest(request);
  EXPECT_EQ(refused.stage, HttpReply::Stage::read);
  EXPECT_EQ(refused.error.message, "writing the answer failed");
}

TEST(HttpClient, TimeOutsCancellationAndUnreachableServers) {
  Fixture f;
  // The 300 ms limit ends well before the route's 3 s, and since no answer had begun, the stage is
  // send.
  HttpReply late = f.get("/slow", 0, 300ms);
  EXPECT_EQ(late.stage, HttpReply::Stage::send);
  EXPECT_NE(late.error.message.find("Timeout was reached"), std::string::npos) << late.error.message;

  // Cancellation comes after about 200 ms, ahead of both the route's 3 s and the 10 s timeout, so
  // neither of those can be what ends the request.
  std::stop_source stop;
  std::thread canceller([&] {
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  HttpRequest request;
  request.url = f.origin + "/slow";
  request.timeout = 10s;
  request.stop = stop.get_token();
  HttpReply cancelled = httpRequest(request);
  // Join before the thread object goes out of scope; destroying a joinable std::thread terminates
  // the program.
  canceller.join();
  EXPECT_EQ(cancelled.stage, HttpReply::Stage::send);
  EXPECT_EQ(cancelled.error.message, "request cancelled");

  // The port is taken while the server is still up. Setting release before stop lets handlers left
  // over from the two abandoned /slow requests finish at once.
  int port = f.server.port();
  f.release = true;
  f.server.stop();
  HttpReply refused = f.get("/echo");
  EXPECT_EQ(refused.stage, HttpReply::Stage::send);
  EXPECT_NE(refused.error.message.find(std::to_string(port)), std::string::npos) << refused.error.message;
}

// These fail at the create stage, before a server is involved, so no fixture is needed.
TEST(HttpClient, RequestsThatCannotBeBuilt) {
  struct Case {
    const char* method;
    const char* url;
    const char* want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"GET", "ftp://127.0.0.1/file", "unsupported scheme ftp"},
           {"GET", "not a url", "invalid address: "},
           {"DELETE", "http://127.0.0.1/", "unsupported method DELETE"},
       }) {
    HttpRequest request;
    request.method = c.method;
    request.url = c.url;
    HttpReply reply = httpRequest(request);
    EXPECT_EQ(reply.stage, HttpReply::Stage::create) << c.url;
    // rfind with position 0 is a prefix test, which leaves room for detail after "invalid address:
    // ".
    EXPECT_EQ(reply.error.message.rfind(c.want, 0), 0u) << reply.error.message;
  }
}

}  // namespace
}  // namespace tb
