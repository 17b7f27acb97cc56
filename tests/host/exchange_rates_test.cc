/*
 * Checks exchange rates all the way from the provider's JSON to the answer of a bound operation.
 * The first tests decode and normalise body text, and the next one writes and reads the cache
 * file. The service tests join both, first with a fetch function whose answer the test swaps, then
 * over HTTP against a loopback provider. Order matters there: a live answer has to succeed once,
 * which writes the cache, before a failing one can fall back to it.
 */
#include "rates/exchange_rates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <sstream>

#include "app/app.h"
#include "loopback_server.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::readText;
using testing::TempFolder;

constexpr const char* kGoodAnswer =
    R"({"success":true,"timestamp":1765785600,"base":"CNY","date":"2025-12-15",)"
    R"("rates":{"USD":0.138,"EUR":0.125,"GBP":0.11,"AED":0.5,"JPY":21.3}})";

// Chains the two steps so that a table case can expect an error from either: a decoding error
// returns at once, and only a decoded answer reaches the checks on its values.
Result<ExchangeRateSnapshot> normalize(std::string_view body) {
  auto decoded = decodeExchangeRateProviderResponse(body);
  if (!decoded.ok()) return decoded.error();
  return normalizeExchangeRateResponse(decoded.value());
}

// The provider gives foreign units per yuan and the snapshot holds the inverse: EUR 0.125 becomes
// 1 / 0.125 = 8, and AED 0.5 becomes 2. CNY is added as 1, JPY is dropped, and updatedAt is the
// timestamp 1765785600 written as UTC.
TEST(ExchangeRates, NormalisesToYuanPerUnit) {
  auto snapshot = normalize(kGoodAnswer);
  ASSERT_TRUE(snapshot.ok()) << snapshot.error().message;
  EXPECT_EQ(encodeJson(toJson(snapshot.value())),
            R"({"base":"CNY","cached":false,"rates":{"AED":2,"CNY":1,"EUR":8,"GBP":9.090909090909092,)"
            R"("USD":7.246376811594202},"source":"FXRatesAPI","updatedAt":"2025-12-15T08:00:00Z"})");
  EXPECT_EQ(snapshot->Rates.at("USD"), 1 / 0.138);
}

TEST(ExchangeRates, RefusesAnswersThatCannotBeTrusted) {
  struct Case {
    const char* body;
    const char* want;
  };
  // Wrong types fail in decoding and name the key, nested ones as rates.USD; right types with
  // unusable values fail in normalising. A zero or negative rate counts as missing. Timestamp 1.5
  // is no integer, and 1e30 is too large for a 64-bit one.
  for (const Case& c : std::initializer_list<Case>{
           {R"({"success":true,"timestamp":1765785600,"base":"USD","rates":{"USD":1,"EUR":1,"GBP":1,"AED":1}})",
            "invalid exchange provider response"},
           {R"({"success":false,"timestamp":1765785600,"base":"CNY","rates":{"USD":1,"EUR":1,"GBP":1,"AED":1}})",
            "invalid exchange provider response"},
           {R"({"success":true,"timestamp":0,"base":"CNY","rates":{"USD":1,"EUR":1,"GBP":1,"AED":1}})",
            "invalid exchange provider response"},
           {R"({"success":true,"timestamp":999999999999,"base":"CNY","rates":{"USD":1,"EUR":1,"GBP":1,"AED":1}})",
            "invalid exchange provider response"},
           {R"({"success":true,"timestamp":1,"base":"CNY","rates":{"USD":1,"EUR":1,"GBP":1}})",
            "missing AED exchange rate"},
           {R"({"success":true,"timestamp":1,"base":"CNY","rates":{"USD":0,"EUR":1,"GBP":1,"AED":1}})",
            "missing USD exchange rate"},
           {R"({"success":true,"timestamp":1,"base":"CNY","rates":{"USD":1,"EUR":-2,"GBP":1,"AED":1}})",
            "missing EUR exchange rate"},
           {R"({"success":"yes","timestamp":1,"base":"CNY"})",
            "decode exchange provider response: \"success\" has the wrong type"},
           {R"({"success":true,"timestamp":1.5,"base":"CNY"})",
            "decode exchange provider response: \"timestamp\" has the wrong type"},
           {R"({"success":true,"timestamp":1,"base":"CNY","rates":{"USD":"7"}})",
            "decode exchange provider response: \"rates.USD\" has the wrong type"},
           {R"({"success":true,"timestamp":1,"base":5})",
            "decode exchange provider response: \"base\" has the wrong type"},
           {R"({"success":true,"timestamp":1,"base":"CNY","rates":[1]})",
            "decode exchange provider response: \"rates\" has the wrong type"},
           {R"({"success":true,"timestamp":1e30,"base":"CNY"})",
            "decode exchange provider response: \"timestamp\" has the wrong type"},
           {"[1,2]", "decode exchange provider response: not an object"},
       }) {
    auto snapshot = normalize(c.body);
    ASSERT_FALSE(snapshot.ok()) << c.body;
    EXPECT_EQ(snapshot.error().message, c.want) << c.body;
  }
  EXPECT_EQ(normalize(R"({"success":true,"timestamp":1,"base":"CNY","rates":{"USD":1,"EUR":1,"GBP":1,"AED":1}})")
                ->UpdatedAt,
            "1970-01-01T00:00:01Z");
  EXPECT_FALSE(normalize("{").ok());
  // Read as every record is read: 1.0 is an integer, unknown keys and nulls pass.
  EXPECT_EQ(normalize(R"({"SUCCESS":true,"timestamp":1.0,"base":"CNY","extra":{},"x":null,)"
                      R"("rates":{"USD":1,"EUR":1,"GBP":1,"AED":1}})")
                ->UpdatedAt,
            "1970-01-01T00:00:01Z");
}

TEST(ExchangeRateCache, WritesCompactPrivateFilesAndReadsOnlyUsableOnes) {
  TempFolder temp;
  fs::path path = temp.path() / "cache" / "TarnwickBox" / "exchange-rates.json";
  ExchangeRateSnapshot snapshot = normalize(kGoodAnswer).value();
  // The flag is not carried into the file: the text checked below says cached false although this
  // snapshot says true.
  snapshot.Cached = true;
  ASSERT_TRUE(writeExchangeRateCache(path, snapshot).ok());
  std::string text = readText(path);
  EXPECT_EQ(text.rfind(R"({"base":"CNY","cached":false,"rates":{"AED":2,"CNY":1,)", 0), 0u) << text;
  EXPECT_NE(text.back(), '\n');
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
  struct stat info {};
  stat(path.c_str(), &info);
  // The mask keeps the nine permission bits: only the owner may read and write the file, and its
  // folder is open to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  stat(path.parent_path().c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  auto read = readExchangeRateCache(path);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->Rates, snapshot.Rates);

  // Each content breaks a rule for a usable cache: at least one rate, base CNY, a non-empty
  // updatedAt, numeric rates, an object at the top. All of them give the same message.
  for (const char* content : {R"({"base":"CNY","rates":{},"updatedAt":"2025-12-15T08:00:00Z"})",
                              R"({"base":"USD","rates":{"USD":1},"updatedAt":"2025-12-15T08:00:00Z"})",
                              R"({"base":"CNY","rates":{"USD":1},"updatedAt":""})",
                              R"({"base":"CNY","rates":{"USD":1}})",
                              R"({"rates":{"USD":1},"updatedAt":"2025-12-15T08:00:00Z"})",
                              R"({"base":"CNY","rates":{"USD":"1"},"updatedAt":"x"})", "[]"}) {
    // The temporary stream closes at the end of this statement, so the content is in the file
    // before it is read.
    std::ofstream(path) << content;
    auto bad = readExchangeRateCache(path);
    ASSERT_FALSE(bad.ok()) << content;
    EXPECT_EQ(bad.error().message, "invalid exchange rate cache") << content;
  }
  fs::remove(path);
  EXPECT_FALSE(readExchangeRateCache(path).ok());
}

TEST(ExchangeRateService, FallsBackToTheCacheAndReportsTheLiveError) {
  TempFolder temp;
  fs::path path = temp.path() / "exchange-rates.json";
  Result<ExchangeRateSnapshot> next = Error{"connection refused"};
  // The lambda holds next by reference and returns a copy, so each assignment to next below
  // decides what the following get() receives as the live answer.
  ExchangeRateService service([&](std::stop_token) { return next; }, path);

  // No cache file exists yet, so there is nothing to fall back to and the caller gets the live
  // error behind a fixed prefix.
  auto none = service.get();
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().message, "live exchange rates unavailable: connection refused");

  next = normalize(kGoodAnswer);
  auto live = service.get();
  ASSERT_TRUE(live.ok());
  EXPECT_FALSE(live->Cached);
  EXPECT_TRUE(fs::exists(path));

  next = Error{"invalid exchange provider response"};
  auto cached = service.get();
  ASSERT_TRUE(cached.ok());
  // The file stores the flag as false, so true here shows that the fallback sets it on the
  // snapshot it returns.
  EXPECT_TRUE(cached->Cached);
  EXPECT_EQ(cached->Rates, live->Rates);
  EXPECT_EQ(cached->UpdatedAt, "2025-12-15T08:00:00Z");

  // A cache that cannot be written never fails a live answer.
  ExchangeRateService unwritable([&](std::stop_token) { return normalize(kGoodAnswer); },
                                 temp.path() / "exchange-rates.json" / "x" / "rates.json");
  // The cache path runs through exchange-rates.json, by now a regular file, so no folder can be
  // made below it and the write cannot succeed.
  EXPECT_TRUE(unwritable.get().ok());
}

// A rates service on 127.0.0.1 whose answer the test sets.
struct FakeProvider {
  testing::LoopbackServer<> server;
  std::string origin;
  int status = 200;
  std::string body = kGoodAnswer;
  // Atomic because the test thread sets them while a server thread polls them; with hang set, a
  // handler stays in its loop until release is set.
  std::atomic<bool> hang{false}, release{false};
  std::string userAgent, query;

  FakeProvider() {
    server.routes().Get("/latest", [this](const httplib::Request& req, httplib::Response& res) {
      userAgent = req.get_header_value("User-Agent") + " " + req.get_header_value("Accept");
      query = req.get_param_value("base") + " " + req.get_param_value("currencies");
      while (hang && !release) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      res.status = status;
      res.set_content(body, "application/json");
    });
    origin = server.start();
  }
  ~FakeProvider() { release = true; }
};

TEST(ExchangeRateService, AsksTheProviderOverHttpAndFallsBack) {
  using namespace std::chrono_literals;
  FakeProvider provider;
  TempFolder temp;
  fs::path cache = temp.path() / "exchange-rates.json";
  ExchangeRateService service(httpExchangeRateFetch(exchangeRateEndpoint(provider.origin), 500ms), cache);

  // This has to come before the first success: with no cache yet, the HTTP status shows in the
  // error instead of being hidden by a fallback.
  provider.status = 503;
  EXPECT_EQ(service.get().error().message, "live exchange rates unavailable: exchange provider returned HTTP 503");

  provider.status = 200;
  auto live = service.get();
  ASSERT_TRUE(live.ok()) << live.error().message;
  EXPECT_FALSE(live->Cached);
  EXPECT_EQ(provider.userAgent, "TarnwickBox/0.1 application/json");
  EXPECT_EQ(provider.query, "CNY USD,EUR,GBP,AED");

  struct Case {
    const char* name;
    int status;
    std::string body;
    bool hang;
  };
  // The failures differ in kind: status, base currency, syntax, and time, where the 500 ms limit
  // ends the wait. Comparing with the first live rates also shows that none of these answers
  // replaced the cache.
  for (const Case& c : std::initializer_list<Case>{
           {"server error", 500, "oops", false},
           {"base USD", 200, R"({"success":true,"timestamp":1,"base":"USD","rates":{}})", false},
           {"not JSON", 200, "<html>", false},
           {"never answers", 200, kGoodAnswer, true},
       }) {
    provider.status = c.status;
    provider.body = c.body;
    provider.hang = c.hang;
    auto cached = service.get();
    ASSERT_TRUE(cached.ok()) << c.name;
    EXPECT_TRUE(cached->Cached) << c.name;
    EXPECT_EQ(cached->Rates, live->Rates) << c.name;
  }
}

TEST(ExchangeRateService, IsABoundOperationReachableWithoutAWindow) {
  FakeProvider provider;
  testing::IsolatedUserFolders folders;
  // The base URL ends in a slash here and has none in the test above; both must lead to /latest,
  // the one route the provider serves.
  folders.environment().set("TARNWICK_FX_BASE_URL", provider.origin + "/");
  App app({}, defaultBrand());
  OperationTable table;
  app.bindOperations(table);
  EXPECT_FALSE(table.needsWindow("GetExchangeRates"));
  CallResult result = table.call("GetExchangeRates", std::string_view("[]"));
  ASSERT_EQ(result.status, CallResult::Outcome::ok) << result.body;
  EXPECT_EQ(result.body.rfind(R"({"base":"CNY","cached":false,"rates":{"AED":2,)", 0), 0u) << result.body;
  EXPECT_TRUE(fs::exists(folders.root() / "cache" / "TarnwickBox" / "exchange-rates.json"));
}

}  // namespace
}  // namespace tb
