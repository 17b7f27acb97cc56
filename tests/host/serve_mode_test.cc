/*
 * Checks the loopback HTTP server that offers the program's operations and pages to a browser,
 * from single helpers up to the real executable. The in-process tests build a small table with
 * makeOperations, run a server on it in another thread and talk to it over real sockets. The
 * start-up and signal tests follow one run from listening to a clean stop. The process test
 * launches the executable, takes the port and token from the first line it prints, sends requests
 * and ends it with a signal. The last tests call argument parsing, token making and page rewriting
 * directly, with no server.
 */
#include "serve/serve_mode.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <future>
#include <optional>
#include <stdexcept>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "framework/asset_pack.h"
#include "framework/host_binding_script.h"
#include "serve/index_page.h"
#include "serve/serve_router.h"
#include "serve_harness.h"
#include "support/errors.h"
#include "support/json.h"
#include "test_folders.h"

namespace tb::serve {
namespace {

using framework::AssetTree;

using testing::freePort;
using testing::kServeBearer;
using testing::RawClient;
using testing::ServeProcess;
using testing::ServerThread;

constexpr const char* kToken = testing::kServeToken;
// The page as stored in the asset tree. It is paired with kIndexWithBinding, which is compared
// byte for byte with what is served, so a change to one needs the same change in the other.
constexpr const char* kIndexHtml =
    "<!doctype html><html><head><title>塔文盒子</title>"
    "<script type=\"module\" crossorigin src=\"/assets/index-abc.js\"></script>"
    "<link rel=\"stylesheet\" href=\"/assets/index-abc.css\"></head>"
    "<body><div id=\"root\"></div></body></html>";
// The same page after the server has put the binding tag in front of the first script. Both the
// served "/" and withHostBindingTag must give exactly this text.
constexpr const char* kIndexWithBinding =
    "<!doctype html><html><head><title>塔文盒子</title>"
    "<script src=\"/host-binding.js\"></script>"
    "<script type=\"module\" crossorigin src=\"/assets/index-abc.js\"></script>"
    "<link rel=\"stylesheet\" href=\"/assets/index-abc.css\"></head>"
    "<body><div id=\"root\"></div></body></html>";

// ---- In-process server ------------------------------------------------------------------

OperationTable makeOperations(std::atomic<int>& touched) {
  // The table keeps a reference to the counter inside "Touch", so the counter must outlive the
  // table. The flag given to add marks an operation that needs a window: PickFile has it set, and
  // serve mode must then answer 404 for it and leave it out of the binding script.
  OperationTable table;
  table.add("Echo", false, bindArguments<std::string>([](const std::string& s) { return s; }));
  table.add("Sum", false,
            bindArguments<std::int64_t, std::int64_t>(
                [](std::int64_t a, std::int64_t b) { return Json(a + b); }));
  table.add("Touch", false, bindArguments<>([&touched] { ++touched; }));
  table.add("PickFile", true, bindArguments<>([] { return std::string("/tmp/x"); }));
  // Returns an error, where "Throw" raises an exception. The caller must see the same kind of
  // answer for both: status 422 with the message in the "error" member.
  table.add("Fail", false, bindArguments<>([]() -> Status {
              return errorf("the ledger %q is locked", "2024 报价");
            }));
  table.add("Throw", false, bindArguments<>([]() -> Status {
              throw std::runtime_error("ledger index out of range");
            }));
  return table;
}

// Gives each test its own running server with a fresh table, counter and three-file asset tree, so
// a count made in one test cannot leak into another.
class ServeModeTest : public testing::ServedTreeTest {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free port, which is why the tests ask port() for the real
    // number instead of using a constant.
    serve(operations_,
          {{"/index.html", kIndexHtml},
           {"/assets/index-abc.js", "console.log(1)"},
           {"/assets/index-abc.css", "body{}"}},
          testing::serveOptions(0));
  }

  // Makes a new client at each call, so tests that use several threads need not share a
  // connection.
  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port());
    c.set_connection_timeout(10);
    c.set_read_timeout(30);
    return c;
  }

  // Declared before operations_, whose initializer takes a reference to it. Members are destroyed
  // in reverse order, so the counter also outlives the table. The request table reaches "Touch"
  // with an accepted call twice, in "no result" and "lower-case scheme", while its "empty body"
  // row is refused before the operation runs; hence the expected count of 2.
  std::atomic<int> touched_{0};
  OperationTable operations_ = makeOperations(touched_);
};

// Header names are case-insensitive, so each is lowered before the prefix is compared. The lambda
// takes unsigned char because tolower is undefined for negative char values.
bool hasCorsHeader(const httplib::Headers& headers) {
  return std::any_of(headers.begin(), headers.end(), [](const auto& header) {
    std::string name = header.first;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.starts_with("access-control-");
  });
}

// Which Host value a row sends. The rows are built before the server has a port, so they hold a
// kind, and hostHeader turns it into text once the port is known.
enum class HostHeader { own, localhost, evil, otherPort, evilWithOwnPort };

std::string hostHeader(HostHeader kind, int port) {
  switch (kind) {
    case HostHeader::own:
      return "127.0.0.1:" + std::to_string(port);
    case HostHeader::localhost:
      return "localhost:" + std::to_string(port);
    case HostHeader::evil:
      return "evil.example";
    case HostHeader::otherPort:
      // Picks a valid port that differs from the server's: 40000 gives 40001, and 65535 gives 1
      // because 65536 is not a port.
      return "127.0.0.1:" + std::to_string(port == 65535 ? 1 : port + 1);
    case HostHeader::evilWithOwnPort:
      break;
  }
  return "evil.example:" + std::to_string(port);
}

// One request and the answer it must get. The rows are data only; the test that loops over them
// adds the checks that hold for whole groups, such as those for 401 or 405.
struct ExchangeCase {
  const char* name;
  const char* method;
  const char* path;
  HostHeader host;
  // Without a value no Authorization header is sent, which differs from sending one with an empty
  // token, as "empty bearer" does.
  std::optional<std::string> authorization;
  std::string body;
  int status;
  std::optional<std::string> responseBody;  // exact, when given
};

const std::string& kBearer = kServeBearer;

// Several rows together fix the order of the checks. A foreign host gives 403 even for OPTIONS, so
// the host comes first. OPTIONS without a token gives 405, not 401, so the method comes before the
// token. An unknown operation without a token gives 401, not 404, so the token comes before the
// name. Successful results escape non-ASCII characters, while error messages keep them as UTF-8. A
// last field of {} leaves the body unchecked, but "" demands an empty one.
const ExchangeCase kExchanges[] = {
    // Operations.
    // Answers come in ASCII, with the rest escaped.
    {"echo", "POST", "/api/Echo", HostHeader::own, kBearer, R"(["报价 <b>"])", 200,
     R"("\u62a5\u4ef7 \u003cb\u003e")"},
    {"localhost host", "POST", "/api/Echo", HostHeader::localhost, kBearer, R"(["x"])", 200,
     R"("x")"},
    {"sum", "POST", "/api/Sum", HostHeader::own, kBearer, "[40, 2]", 200, "42"},
    {"no result", "POST", "/api/Touch", HostHeader::own, kBearer, "[]", 200, "null"},
    {"lower-case scheme", "POST", "/api/Touch", HostHeader::own, "bearer " + std::string(kToken),
     "[]", 200, "null"},
    {"operation error", "POST", "/api/Fail", HostHeader::own, kBearer, "[]", 422,
     R"({"error":"the ledger \"2024 报价\" is locked"})"},
    {"operation that throws", "POST", "/api/Throw", HostHeader::own, kBearer, "[]", 422,
     R"({"error":"ledger index out of range"})"},
    // Bodies.
    {"object body", "POST", "/api/Echo", HostHeader::own, kBearer, R"({"0":"x"})", 400, {}},
    {"string body", "POST", "/api/Echo", HostHeader::own, kBearer, R"("x")", 400, {}},
    {"empty body", "POST", "/api/Touch", HostHeader::own, kBearer, "", 400, {}},
    {"too few arguments", "POST", "/api/Sum", HostHeader::own, kBearer, "[1]", 400, {}},
    {"too many arguments", "POST", "/api/Echo", HostHeader::own, kBearer, R"(["a","b"])", 400, {}},
    {"wrong type", "POST", "/api/Sum", HostHeader::own, kBearer, R"([1,"2"])", 400, {}},
    {"invalid JSON", "POST", "/api/Echo", HostHeader::own, kBearer, R"(["x")", 400, {}},
    {"trailing JSON", "POST", "/api/Echo", HostHeader::own, kBearer, R"(["x"] [])", 400, {}},
    // Token.
    {"no token", "POST", "/api/Echo", HostHeader::own, std::nullopt, R"(["x"])", 401, {}},
    {"wrong token", "POST", "/api/Echo", HostHeader::own, "Bearer " + std::string(kToken) + "x",
     R"(["x"])", 401, {}},
    {"token prefix", "POST", "/api/Echo", HostHeader::own,
     "Bearer " + std::string(kToken).substr(0, 10), R"(["x"])", 401, {}},
    {"empty bearer", "POST", "/api/Echo", HostHeader::own, "Bearer ", R"(["x"])", 401, {}},
    {"wrong scheme", "POST", "/api/Echo", HostHeader::own, "Basic " + std::string(kToken),
     R"(["x"])", 401, {}},
    {"token without scheme", "POST", "/api/Echo", HostHeader::own, std::string(kToken),
     R"(["x"])", 401, {}},
    {"no token, unknown operation", "POST", "/api/Nope", HostHeader::own, std::nullopt, "[]", 401,
     {}},
    // Host, before anything else.
    {"evil host", "POST", "/api/Echo", HostHeader::evil, kBearer, R"(["x"])", 403, {}},
    {"evil host with our port", "POST", "/api/Echo", HostHeader::evilWithOwnPort, kBearer,
     R"(["x"])", 403, {}},
    {"other port", "POST", "/api/Echo", HostHeader::otherPort, kBearer, R"(["x"])", 403, {}},
    {"evil host, asset", "GET", "/", HostHeader::evilWithOwnPort, std::nullopt, "", 403, {}},
    {"other port, asset", "GET", "/assets/index-abc.js", HostHeader::otherPort, std::nullopt, "",
     403, {}},
    {"evil host, options", "OPTIONS", "/api/Echo", HostHeader::evil, std::nullopt, "", 403, {}},
    // Operations that are not offered.
    {"unknown operation", "POST", "/api/Nope", HostHeader::own, kBearer, "[]", 404, {}},
    {"empty operation", "POST", "/api/", HostHeader::own, kBearer, "[]", 404, {}},
    {"nested operation", "POST", "/api/Echo/x", HostHeader::own, kBearer, R"(["x"])", 404, {}},
    {"window-only operation", "POST", "/api/PickFile", HostHeader::own, kBearer, "[]", 404, {}},
    // Methods.
    {"GET operation", "GET", "/api/Echo", HostHeader::own, kBearer, "", 405, {}},
    {"HEAD operation", "HEAD", "/api/Echo", HostHeader::own, kBearer, "", 405, {}},
    {"PUT operation", "PUT", "/api/Echo", HostHeader::own, kBearer, R"(["x"])", 405, {}},
    {"DELETE operation", "DELETE", "/api/Echo", HostHeader::own, kBearer, "", 405, {}},
    {"PATCH operation", "PATCH", "/api/Echo", HostHeader::own, kBearer, R"(["x"])", 405, {}},
    {"OPTIONS operation", "OPTIONS", "/api/Echo", HostHeader::own, std::nullopt, "", 405, {}},
    {"PUT page", "PUT", "/", HostHeader::own, std::nullopt, "x", 405, {}},
    {"POST page", "POST", "/index.html", HostHeader::own, kBearer, "[]", 405, {}},
    {"DELETE page", "DELETE", "/index.html", HostHeader::own, std::nullopt, "", 405, {}},
    {"OPTIONS page", "OPTIONS", "/", HostHeader::own, std::nullopt, "", 405, {}},
    {"TRACE page", "TRACE", "/", HostHeader::own, std::nullopt, "", 405, {}},
    // Assets.
    {"script", "GET", "/assets/index-abc.js", HostHeader::own, std::nullopt, "", 200,
     "console.log(1)"},
    {"script with query", "GET", "/assets/index-abc.js?v=1", HostHeader::own, std::nullopt, "",
     200, "console.log(1)"},
    {"index", "GET", "/index.html", HostHeader::own, std::nullopt, "", 200, kIndexWithBinding},
    {"root", "GET", "/", HostHeader::own, std::nullopt, "", 200, kIndexWithBinding},
    {"head of root", "HEAD", "/", HostHeader::own, std::nullopt, "", 200, ""},
    {"missing asset", "GET", "/missing.js", HostHeader::own, std::nullopt, "", 404, {}},
    {"escape attempt", "GET", "/assets/%2e%2e/index.html", HostHeader::own, std::nullopt, "", 404,
     {}},
};

TEST_F(ServeModeTest, AnswersEveryKindOfRequestAsContracted) {
  httplib::Client c = client();
  for (const ExchangeCase& x : kExchanges) {
    SCOPED_TRACE(x.name);
    httplib::Request request;
    request.method = x.method;
    request.path = x.path;
    // Set by hand so that httplib does not write its own Host, which would make the refused hosts
    // impossible to send over a connection to 127.0.0.1.
    request.set_header("Host", hostHeader(x.host, port()));
    // Sent with every row, so the check for missing CORS headers below is made on requests that do
    // come from another origin.
    request.set_header("Origin", "http://evil.example");
    if (x.authorization) request.set_header("Authorization", *x.authorization);
    // A POST gets its content type even when the body is empty, so the "empty body" row differs
    // from a good call only in its missing JSON.
    if (!x.body.empty() || request.method == "POST") {
      request.body = x.body;
      request.set_header("Content-Type", "application/json");
    }
    httplib::Result result = c.send(request);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, x.status);
    if (x.responseBody) {
      EXPECT_EQ(result->body, *x.responseBody);
    }
    EXPECT_FALSE(hasCorsHeader(result->headers));
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
    // Refusals because of the host are left out, so their content type is not fixed by this test.
    if (std::string_view(x.path).starts_with("/api/") && x.status != 403) {
      EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    }
    // An answer to HEAD has no body, so there is no error object to parse in that row.
    if (x.status >= 400 && std::string_view(x.method) != "HEAD") {
      Result<Json> error = parseJsonStrict(result->body);
      ASSERT_TRUE(error.ok()) << result->body;
      // Type and size are tested before the lookup, so "error" is only looked up in an object with
      // a single member. An extra member fails the test too.
      ASSERT_TRUE(error->is_object() && error->size() == 1 && (*error)["error"].is_string())
          << result->body;
      EXPECT_FALSE((*error)["error"].get<std::string>().empty());
    }
    // HTTP requires a 405 to name the methods that are allowed, and a 401 to name the scheme to
    // use.
    if (x.status == 405) {
      EXPECT_TRUE(result->has_header("Allow"));
    }
    if (x.status == 401) {
      EXPECT_EQ(result->get_header_value("WWW-Authenticate"), "Bearer");
    }
  }
  // Only the accepted call without result ran, and it ran every time it was accepted.
  EXPECT_EQ(touched_, 2);
}

TEST_F(ServeModeTest, ReadsHeadsAsWrittenByHand) {
  // Heads that httplib's client would not write.
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port()) + "\r\n";
  const std::string auth = "Authorization: " + kBearer + "\r\n";
  // The length fits the body that each POST case below sends: ["abc"] is 7 bytes, counting
  // brackets and quotes.
  const std::string call = host + auth + "Content-Length: 7\r\n";
  struct Case {
    const char* name;
    std::string head;  // without the blank line that ends it
    std::string body;
    int status;
  };
  // A repeated Host or Authorization is refused even though both copies are valid, so the server
  // never has to choose between them. "%68" is the letter h, so "Ec%68o" must reach Echo. "%00"
  // must stay part of the name: cutting the text at the NUL would turn "Echo\0x" into Echo and
  // answer 200.
  const Case cases[] = {
      {"no Host", "GET / HTTP/1.0\r\n", "", 403},
      {"Host in other letter case", "GET / HTTP/1.1\r\nhOsT: 127.0.0.1:" + std::to_string(port()) +
       "\r\n", "", 200},
      {"Host twice", "GET / HTTP/1.1\r\n" + host + host, "", 403},
      {"token twice", "POST /api/Echo HTTP/1.1\r\n" + call + auth, R"(["abc"])", 401},
      {"escaped name", "POST /api/Ec%68o HTTP/1.1\r\n" + call, R"(["abc"])", 200},
      {"NUL in the name", "POST /api/Echo%00x HTTP/1.1\r\n" + call, R"(["abc"])", 404},
      {"malformed escape", "POST /api/Echo%zz HTTP/1.1\r\n" + call, R"(["abc"])", 404},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new connection, because the previous one was sent with "Connection:
    // close".
    RawClient raw(port());
    ASSERT_TRUE(raw.send(c.head + "Connection: close\r\n\r\n" + c.body));
    raw.answer();
    EXPECT_EQ(raw.status(), c.status) << raw.answer();
  }
}

TEST_F(ServeModeTest, SendsSecurityHeadersWithThePages) {
  httplib::Client c = client();
  struct Case {
    const char* path;
    const char* contentType;
    bool noStore;
  };
  const Case cases[] = {
      {"/", "text/html; charset=utf-8", true},
      {"/index.html", "text/html; charset=utf-8", true},
      {"/host-binding.js", "text/javascript; charset=utf-8", true},
      {"/assets/index-abc.js", "text/javascript; charset=utf-8", false},
      {"/assets/index-abc.css", "text/css; charset=utf-8", false},
  };
  for (const Case& x : cases) {
    SCOPED_TRACE(x.path);
    httplib::Result result = c.Get(x.path);
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), x.contentType);
    EXPECT_EQ(result->get_header_value("Content-Security-Policy"),
              framework::contentSecurityPolicy());
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
    // Compares two truth values, so it works both ways: the pages and the binding script must say
    // "no-store", and the files under /assets/ must not, though any other value passes there.
    EXPECT_EQ(result->get_header_value("Cache-Control") == "no-store", x.noStore);
  }
}

// The body must match the script generated for these five names, so an operation added to
// makeOperations without the window flag has to be added here as well.
TEST_F(ServeModeTest, BindingScriptOffersExactlyTheOperationsWithoutWindow) {
  httplib::Result result = client().Get("/host-binding.js");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  ASSERT_EQ(result->status, 200);
  EXPECT_EQ(result->body, framework::hostBindingScript({"Echo", "Sum", "Touch", "Fail", "Throw"},
                                                       framework::BindingTransport::loopbackHttp));
  EXPECT_EQ(result->body.find("PickFile"), std::string::npos);
}

TEST_F(ServeModeTest, ServesCallsFromManyConnectionsAtOnce) {
  std::vector<std::future<std::string>> calls;
  for (int i = 0; i < 64; ++i) {
    // The index is captured by value because the loop moves on while the call runs. Each call has
    // its own sum, for example [5, 1000] gives 1005, so an answer delivered to the wrong
    // connection shows up as a mismatch.
    calls.push_back(std::async(std::launch::async, [this, i] {
      httplib::Client c = client();
      httplib::Headers headers = {{"Authorization", kBearer}};
      const std::string body = "[" + std::to_string(i) + ", 1000]";
      httplib::Result result = c.Post("/api/Sum", headers, body, "application/json");
      if (!result) return "no answer: " + httplib::to_string(result.error());
      if (result->status != 200 || result->body != std::to_string(i + 1000)) {
        return std::to_string(result->status) + " " + result->body;
      }
      // The lambda's return type is deduced, so each return must give std::string; a bare literal
      // here would not compile.
      return std::string("ok");
    }));
  }
  // Failures come back as text and are checked in the test's own thread, where get() also waits
  // for each call to finish.
  for (auto& call : calls) EXPECT_EQ(call.get(), "ok");
}

TEST(ServeModeStartTest, RefusesAnEmptyToken) {
  OperationTable operations;
  bool listened = false;
  // Runs on the test's own thread and blocks while serving, so the test gets past this line only
  // because the start is refused.
  Status status = runServeMode(operations, AssetTree{}, testing::serveOptions(0, {}, ""),
                               [&listened](int) { listened = true; });
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message, "serve mode needs a token");
  EXPECT_FALSE(listened);
}

TEST(ServeModeStartTest, ReportsAPortInUse) {
  // An optional, so the port can be held for the whole start attempt and then released explicitly
  // before the results are checked.
  std::optional<testing::TakenPort> holder(std::in_place);
  const int taken = holder->port();
  ASSERT_GT(taken, 0);

  OperationTable operations;
  bool listened = false;
  Status status = runServeMode(operations, AssetTree{}, testing::serveOptions(taken),
                               [&listened](int) { listened = true; });
  holder.reset();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().message,
            "cannot listen on 127.0.0.1:" + std::to_string(taken) + ": address already in use");
  EXPECT_FALSE(listened);
  // A failed start leaves the caller's signal handling alone.
  sigset_t blocked;
  // With a null new set, pthread_sigmask changes nothing and only copies the current mask into
  // blocked.
  pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGTERM));
  EXPECT_FALSE(sigismember(&blocked, SIGINT));
}

TEST(ServeModeStartTest, ListensOnTheRequestedPort) {
  std::atomic<int> touched{0};
  OperationTable operations = makeOperations(touched);
  const int wanted = freePort();
  const AssetTree noAssets;
  // The table and the tree are named variables declared before the server, so they are destroyed
  // after it.
  ServerThread server(operations, noAssets, testing::serveOptions(wanted));
  ASSERT_EQ(server.port(), wanted);
  httplib::Client c("127.0.0.1", wanted);
  httplib::Result result = c.Post("/api/Echo", {{"Authorization", kBearer}}, R"(["x"])",
                                  "application/json");
  ASSERT_TRUE(result) << httplib::to_string(result.error());
  EXPECT_EQ(result->body, R"("x")");
  // Nothing serves the embedded interface of an empty tree.
  EXPECT_EQ(c.Get("/")->status, 404);
  const Status& status = server.stopAndJoin();
  EXPECT_TRUE(status.ok()) << status.error().message;
}

// The stop is requested from inside the listening callback, and runServeMode cannot go on until
// the callback returns. The request is therefore complete before serving starts. If it were
// forgotten, runServeMode would not return and the final join would hang.
TEST(ServeModeStartTest, AStopRequestedDuringStartUpEndsServing) {
  OperationTable operations;
  const AssetTree noAssets;
  std::promise<int> listening;
  std::future<int> port = listening.get_future();
  std::thread server([&] {
    Status status = runServeMode(operations, noAssets, testing::serveOptions(0), [&](int p) {
      // Stop before the server has begun to wait for it: it must not be lost.
      std::thread(requestStop).join();
      // Set only after the stop request has finished, so the test's wait for the port also covers
      // the request.
      listening.set_value(p);
    });
    EXPECT_TRUE(status.ok()) << status.error().message;
  });
  ASSERT_EQ(port.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  server.join();
}

// Leaves SIGINT and SIGTERM unblocked in the calling thread while it lives, like a thread
// that a library started before serve mode began.
class UnblockedStopSignals {
 public:
  // Saves the old mask while unblocking, and the destructor puts that whole mask back, so a signal
  // that was blocked before is blocked again.
  UnblockedStopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &set, &previous_);
  }
  ~UnblockedStopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// Sends each signal once to the process and once to this thread, which is not the one that serves.
// By default either signal ends the whole process, so the test survives only if serve mode also
// deals with signals that arrive on threads it did not start.
TEST(ServeModeSignalTest, StopSignalsEndServingWithSuccess) {
  struct Case {
    int signal;
    bool toThisThread;  // else to the process, for any thread to take
  };
  const Case cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGINT, true}, {SIGTERM, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.toThisThread ? " to a thread" : ""));
    // Created before the server so that the signals are already unblocked here when serving
    // starts, and destroyed after it.
    UnblockedStopSignals unblocked;
    OperationTable operations;
    const AssetTree noAssets;
    ServerThread server(operations, noAssets, testing::serveOptions(0));
    // The signal may be sent only once the server is listening. Sent earlier, it could meet the
    // default action and end the test program.
    ASSERT_GT(server.port(), 0);
    if (c.toThisThread) {
      ASSERT_EQ(pthread_kill(pthread_self(), c.signal), 0);
    } else {
      ASSERT_EQ(kill(getpid(), c.signal), 0);
    }
    // Waits without asking for a stop, so the signal alone must end serving, and with an ok
    // status.
    const Status& status = server.join();
    EXPECT_TRUE(status.ok()) << status.error().message;
  }
}

// ---- The real executable ----------------------------------------------------------------

TEST(ServeProcessTest, ServesTheInterfaceAndEndsCleanlyOnStopSignals) {
  // Whether --port is left out, given as 0, or given as a port found free beforehand. The first
  // two must both lead to a port chosen by the system.
  enum class Port { unnamed, zero, free };
  struct Case {
    int signal;
    Port port;
  };
  const Case cases[] = {
      {SIGTERM, Port::unnamed}, {SIGINT, Port::unnamed}, {SIGTERM, Port::free}, {SIGINT, Port::zero}};
  for (const Case& c : cases) {
    const int wanted = c.port == Port::free ? freePort() : 0;
    std::vector<std::string> args = {"--serve"};
    if (c.port != Port::unnamed) args.push_back("--port=" + std::to_string(wanted));
    SCOPED_TRACE(std::string(strsignal(c.signal)) + " " + args.back());
    // In place before the process starts, and kept until it is gone.
    testing::IsolatedUserFolders folders;
    ServeProcess process(args);
    ASSERT_TRUE(process.started()) << TARNWICK_EXECUTABLE;

    const std::optional<std::string> line = process.firstLine(std::chrono::seconds(60));
    ASSERT_TRUE(line.has_value());
    // The printed line is the only source of the port and token, just as it is for a user.
    const std::optional<testing::ServingAddress> address = testing::servingAddress(*line);
    ASSERT_TRUE(address.has_value()) << *line;
    const int port = address->port;
    const std::string token = address->token;
    if (wanted != 0) {
      EXPECT_EQ(port, wanted);
    }
    EXPECT_GT(port, 0);
    // Each base64url character carries 6 bits: 22 give 132, while 21 would give only 126.
    EXPECT_GE(token.size(), 22u);  // at least 128 bits in base64url

    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    const httplib::Headers auth = {{"Authorization", "Bearer " + token}};
    httplib::Result version = client.Post("/api/GetAppVersion", auth, "[]", "application/json");
    ASSERT_TRUE(version) << httplib::to_string(version.error());
    EXPECT_EQ(version->status, 200);
    // The version is written out here, so it has to change together with the program's own.
    EXPECT_EQ(version->body, R"("0.3.7")");
    httplib::Result brand = client.Post("/api/GetBrandConfig", auth, "[]", "application/json");
    ASSERT_TRUE(brand) << httplib::to_string(brand.error());
    EXPECT_EQ(brand->status, 200);
    Result<Json> brandJson = parseJsonStrict(brand->body);
    EXPECT_TRUE(brandJson.ok() && brandJson->is_object()) << brand->body;
    // Neither quitting nor a launch context of its own: a served page reads its context from
    // its address, so a document page opened from the browser is not told it is the main one.
    for (const char* windowOnly : {"Quit", "GetLaunchContext"}) {
      httplib::Result refused =
          client.Post(std::string("/api/") + windowOnly, auth, "[]", "application/json");
      ASSERT_TRUE(refused) << httplib::to_string(refused.error());
      EXPECT_EQ(refused->status, 404) << windowOnly;
    }
    // The same call without a token. The pages after it are also fetched without one, but must
    // succeed, since a browser sends no Authorization header when it opens an address.
    httplib::Result stranger = client.Post("/api/GetAppVersion", "[]", "application/json");
    ASSERT_TRUE(stranger) << httplib::to_string(stranger.error());
    EXPECT_EQ(stranger->status, 401);
    httplib::Result page = client.Get("/");
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    // Looks for the two tags side by side, which proves the position of the binding script without
    // fixing the rest of the built page.
    EXPECT_NE(page->body.find(R"(<script src="/host-binding.js"></script><script type="module")"),
              std::string::npos)
        << page->body;
    httplib::Result binding = client.Get("/host-binding.js");
    ASSERT_TRUE(binding) << httplib::to_string(binding.error());
    EXPECT_NE(binding->body.find(R"("GetAppVersion")"), std::string::npos);
    // The quotes are part of the search, so a longer name that merely contains "Quit" would not
    // match.
    EXPECT_EQ(binding->body.find(R"("Quit")"), std::string::npos);
    EXPECT_EQ(binding->body.find(R"("GetLaunchContext")"), std::string::npos);

    ASSERT_EQ(kill(process.pid(), c.signal), 0);
    const std::optional<int> status = process.waitForExit(std::chrono::seconds(60));
    ASSERT_TRUE(status.has_value()) << "still running after the signal";
    // Tells a normal exit from death by the signal itself. Only the first has an exit code to
    // compare with 0.
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
  }
}

// ---- Start-up helpers -------------------------------------------------------------------

std::string portError(const std::string& quotedValue) {
  return "invalid port " + quotedValue + ": expected a number from 0 to 65535";
}

TEST(ServeRequestTest, ParsesServeAndPort) {
  struct Case {
    std::vector<std::string> args;
    bool serve;
    int port;
    std::optional<std::string> error;
  };
  // Leading zeros are allowed and the number stays decimal, so 08080 is 8080. With two ports the
  // last one wins. Signs, spaces and hexadecimal are refused, and 65535 and 65536 mark the upper
  // limit. Other spellings such as --SERVE or --serve=yes are ignored without an error.
  const Case cases[] = {
      {{}, false, 0, {}},
      {{"--serve"}, true, 0, {}},
      {{"--serve", "--port=8080"}, true, 8080, {}},
      {{"--port=1", "--serve"}, true, 1, {}},
      {{"--serve", "--port=65535"}, true, 65535, {}},
      {{"--serve", "--port=08080"}, true, 8080, {}},
      {{"--serve", "--port=80", "--port=81"}, true, 81, {}},
      {{"--serve=yes"}, false, 0, {}},
      {{"--SERVE"}, false, 0, {}},
      {{"serve"}, false, 0, {}},
      {{"--serve", "--port=0"}, true, 0, {}},
      {{"--serve", "--port=00000"}, true, 0, {}},
      {{"--serve", "--port=65536"}, false, 0, portError(R"("65536")")},
      {{"--serve", "--port=123456"}, false, 0, portError(R"("123456")")},
      {{"--serve", "--port=-1"}, false, 0, portError(R"("-1")")},
      {{"--serve", "--port=+80"}, false, 0, portError(R"("+80")")},
      {{"--serve", "--port=0x50"}, false, 0, portError(R"("0x50")")},
      {{"--serve", "--port= 80"}, false, 0, portError(R"(" 80")")},
      {{"--serve", "--port=报"}, false, 0, portError(R"("报")")},
      {{"--serve", "--port="}, false, 0, portError(R"("")")},
      {{"--serve", "--port"}, false, 0, "the --port option needs a value, as in --port=8080"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& arg : c.args) joined += arg + " ";
    SCOPED_TRACE(joined);
    Result<ServeRequest> request = serveRequestFromArgs(c.args);
    // A row that expects an error stops after the message, so its serve and port values are never
    // compared.
    if (c.error) {
      ASSERT_FALSE(request.ok());
      EXPECT_EQ(request.error().message, *c.error);
      continue;
    }
    ASSERT_TRUE(request.ok()) << request.error().message;
    EXPECT_EQ(request->serve, c.serve);
    EXPECT_EQ(request->port, c.port);
  }
}

// The base64url alphabet, which needs no escaping in a URL. The ranges are spelled out because
// isalnum depends on the locale.
bool isTokenCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

TEST(ServeTokenTest, TokensAreLongUrlSafeAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string token = newServeToken();
    // 32 bytes are 256 bits; 42 characters hold only 252, so 43 are needed.
    EXPECT_EQ(token.size(), 43u) << token;  // 256 bits in unpadded base64url
    EXPECT_TRUE(std::all_of(token.begin(), token.end(), isTokenCharacter)) << token;
    seen.insert(token);
  }
  // A set drops duplicates, so 64 entries mean that no token was repeated.
  EXPECT_EQ(seen.size(), 64u);
}

// The token stands after "#", in the fragment, which browsers keep to themselves and do not send
// with the request for the page.
TEST(ServeTokenTest, AddressLineNamesPortAndToken) {
  EXPECT_EQ(servingAddressLine(43117, "abc-_9"),
            "Tarnwick Box is serving at http://127.0.0.1:43117/#token=abc-_9");
}

TEST(IndexPageTest, BindingTagGoesBeforeTheFirstScript) {
  struct Case {
    std::string html;
    std::string want;
  };
  const std::string tag = "<script src=\"/host-binding.js\"></script>";
  // The cases follow the choice of place: before the first script, whatever the letter case of its
  // tag; without a script, before </head>; without either, at the end, so an empty page becomes
  // the tag alone. Coming first matters because a plain script runs before the scripts after it,
  // which can then rely on the bindings.
  const Case cases[] = {
      {kIndexHtml, kIndexWithBinding},
      {"<head><SCRIPT src=a.js></SCRIPT><script src=b.js></script></head>",
       "<head>" + tag + "<SCRIPT src=a.js></SCRIPT><script src=b.js></script></head>"},
      {"<html><head><title>x</title></head><body></body></html>",
       "<html><head><title>x</title>" + tag + "</head><body></body></html>"},
      {"plain", "plain" + tag},
      {"", tag},
  };
  for (const Case& c : cases) EXPECT_EQ(withHostBindingTag(c.html), c.want) << c.html;
}

// Covers a difference in the first character, in the last, and in length alone, where one text is
// the start of the other or is empty.
TEST(ConstantTimeEqualsTest, ComparesWholeTexts) {
  EXPECT_TRUE(constantTimeEquals("", ""));
  EXPECT_TRUE(constantTimeEquals("abc", "abc"));
  EXPECT_FALSE(constantTimeEquals("abc", "abd"));
  EXPECT_FALSE(constantTimeEquals("xbc", "abc"));
  EXPECT_FALSE(constantTimeEquals("abc", "abcd"));
  EXPECT_FALSE(constantTimeEquals("abc", ""));
}

}  // namespace
}  // namespace tb::serve
