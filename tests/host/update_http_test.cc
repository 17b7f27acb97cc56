// The update client's own time limit for the answer's head, on a plain loopback server.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "loopback_server.h"
#include "update/update_http.h"

namespace tb {
namespace {

using namespace std::chrono_literals;

// The head limit must end a request whose answer doesn't begin in time, but must not cut off a
// body that is still arriving.
TEST(UpdateHttp, AnAnswerWhoseHeadIsLateFailsButASlowBodyIsFine) {
  testing::LoopbackServer<> server;
  server.routes().Get("/late-head", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(2500ms);
    res.set_content("late", "text/plain");
  });
  server.routes().Get("/slow-body", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
      // The first byte goes out at once, and the head with it. The second comes 1500 ms later,
      // three times the head limit, so a limit that covered the body too would fail here.
      if (offset > 0) std::this_thread::sleep_for(1500ms);
      sink.write("x", 1);
      if (offset > 0) sink.done();
      return true;
    });
  });
  const std::string origin = server.start();
  UpdateHttpClient client = newUpdateHTTPClient({"127.0.0.1"}, 10s);
  // Far below the 2500 ms that /late-head sleeps.
  client.headerTimeout = 500ms;

  HttpRequest late;
  late.url = origin + "/late-head";
  HttpReply refused = updateGet(client, late);
  EXPECT_EQ(refused.stage, HttpReply::Stage::send);
  EXPECT_EQ(refused.error.message, "no answer within 500 ms");

  HttpRequest slow;
  slow.url = origin + "/slow-body";
  HttpReply answered = updateGet(client, slow);
  ASSERT_EQ(answered.stage, HttpReply::Stage::done) << answered.error.message;
  // Both bytes arrived, one from each call of the provider.
  EXPECT_EQ(answered.body, "xx");
}

}  // namespace
}  // namespace tb
