/*
 * Runs the DeepSeek client against a fake chat service and checks both sides of each exchange. A
 * typical test sets the fake's reply with answerWith, points a service at one of the fake's paths
 * through serviceAt, calls recognize or recognizeCustomer, then compares the result or error text
 * with what is expected. The fake also keeps the last request and a running count, which show what
 * was sent and whether anything was sent. The reply must be set before the call that is to receive
 * it. The settings test needs no service and works on environment variables alone.
 */
#include "extraction/deepseek.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stop_token>
#include <string>
#include <thread>

#include "extraction/deepseek_prompts.h"
#include "fake_chat_service.h"
#include "support/json.h"
#include "test_folders.h"

namespace tb {
namespace {

using namespace std::chrono_literals;
using testing::chatAnswer;
using testing::FakeChatService;

// Sent as the bearer token by default. The failure test also searches error messages for it, so it
// has to be a text that no message would contain by chance.
constexpr const char* kKey = "sk-test-5f1c0ffee";

// The 10 s default is a ceiling, not a wait: a fake that answers at once returns long before it.
// Cases that want a timeout pass a much shorter one.
DeepSeekService serviceAt(const std::string& url, std::chrono::milliseconds timeout = 10s,
                          std::string key = kKey) {
  return DeepSeekService(DeepSeekSettings{url, std::move(key), "deepseek-chat"}, timeout);
}

TEST(DeepSeekClientTest, SendsOneJsonModeRequestAndReadsFencedAndPlainAnswers) {
  FakeChatService fake;
  DeepSeekService service = serviceAt(fake.url("/chat"));
  // The same payload twice, once inside a Markdown code fence and once bare. Both must give the
  // same result, so the fence has to be removed before the content is parsed.
  const char* answers[] = {
      "```json\n{\"fields\":{\"documentNumber\":\"QT-1\"},\"warnings\":[\"w\"]}\n```",
      "{\"fields\":{\"documentNumber\":\"QT-1\"},\"warnings\":[\"w\"]}",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    fake.answerWith(chatAnswer(answer));
    // The text goes in with blanks and line breaks around it, while the request expected below
    // holds "Quote for ACME": the client trims before it sends.
    auto result = service.recognize("quotation", "  \n Quote for ACME \n");
    ASSERT_TRUE(result.ok()) << result.error().message;
    // Encoding the whole result catches an extra field or warning that checks on single fields
    // would miss.
    EXPECT_EQ(encodeJson(toJson(*result)), R"({"fields":{"documentNumber":"QT-1"},"warnings":["w"]})");

    const httplib::Request request = fake.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.get_header_value("Authorization"), std::string("Bearer ") + kKey);
    EXPECT_EQ(request.get_header_value("Content-Type"), "application/json");
    // The body is compared as one encoded text, so an added or changed member fails too, not just
    // a missing one.
    Json expected = Json::object(
        {{"model", "deepseek-chat"},
         {"messages", Json::array({Json::object({{"role", "system"},
                                                 {"content", documentSystemPrompt("quotation")}}),
                                   Json::object({{"role", "user"}, {"content", "Quote for ACME"}})})},
         {"response_format", Json::object({{"type", "json_object"}})},
         {"temperature", 0}});
    EXPECT_EQ(request.body, encodeJson(expected));
  }
  // Two recognitions, two requests: a success costs exactly one round trip.
  EXPECT_EQ(fake.requests(), 2);
}

TEST(DeepSeekClientTest, CustomerRequestCarriesTheCustomerPromptOfTheMode) {
  FakeChatService fake;
  // The probability arrives as the string "70%" and must come out as the number 70.
  fake.answerWith(chatAnswer(R"({"fields":{"company":"Rhein Tools GmbH","dealProbability":"70%"}})"));
  auto result = serviceAt(fake.url("/chat")).recognizeCustomer("communication", "Anna: ok");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->fields.company, "Rhein Tools GmbH");
  EXPECT_EQ(result->fields.dealProbability, 70);
  auto body = parseJsonStrict(fake.lastRequest().body);
  ASSERT_TRUE(body.ok());
  // The system message has to come first in the list, hence index 0.
  EXPECT_EQ((*body)["messages"][0]["content"], customerSystemPrompt("communication"));
}

// Every failure of one round trip, with the message it must carry.
TEST(DeepSeekClientTest, ReportsEachFailureWithItsMessage) {
  FakeChatService fake;
  std::string exactLimit = chatAnswer(std::string(100, 'x'));
  // Pads the answer with spaces just before its last character, the closing brace, where JSON
  // allows whitespace. A base of 160 bytes would get the limit minus 160 spaces, so the total is
  // exactly the limit and the text still parses.
  exactLimit.insert(exactLimit.size() - 1, std::string(kMaxDeepSeekAnswerBytes - exactLimit.size(), ' '));
  ASSERT_EQ(exactLimit.size(), kMaxDeepSeekAnswerBytes);
  // Drops the closing brace and appends a space and a brace: minus one, plus two, so one byte over
  // the limit and still valid JSON. Only the size can make this answer fail.
  const std::string oneByteTooMany = exactLimit.substr(0, exactLimit.size() - 1) + " }";
  struct Case {
    const char* name;
    // Selects how the fake behaves; the rows for paths other than /chat leave the answer empty.
    std::string path;
    std::string answer;
    std::string errorPrefix;  // empty: success
    // Only the two stalling rows shorten this, so that they fail after 300 ms instead of 10 s.
    std::chrono::milliseconds timeout = 10s;
  };
  // The prefix tells which stage gave up. A server that sends nothing fails as "request failed",
  // one that stalls within the body as "read", a cut body as "decode", and a readable body with
  // unusable content as "normalize" or "invalid structured data".
  const Case cases[] = {
      {"status 429 with a valid body", "/limited", "", "DeepSeek returned HTTP 429"},
      {"redirects are not followed", "/moved", "", "DeepSeek returned HTTP 307"},
      {"3 MiB answer is cut", "/chat", chatAnswer(std::string(3 << 20, 'x')),
       "decode DeepSeek response: "},
      {"answer of exactly 2 MiB", "/chat", exactLimit,
       "normalize DeepSeek document data: "},  // read whole: the content is not JSON
      {"one byte over 2 MiB", "/chat", oneByteTooMany, "decode DeepSeek response: "},
      {"no choices", "/chat", R"({"choices":[]})", "DeepSeek response contains no choices"},
      {"choices missing", "/chat", R"({"id":"x"})", "DeepSeek response contains no choices"},
      {"not JSON", "/chat", "<html>", "decode DeepSeek response: "},
      {"choices of the wrong type", "/chat", R"({"choices":{}})", "decode DeepSeek response: "},
      {"invalid structured data", "/chat", chatAnswer(R"({"fields":["a"]})"),
       "DeepSeek returned invalid structured data: "},
      {"content is not an object", "/chat", chatAnswer("[]"),
       "normalize DeepSeek document data: "},
      {"server too slow to answer", "/stall", "", "DeepSeek request failed: ", 300ms},
      {"server too slow to finish", "/stall-body", "", "read DeepSeek response: ", 300ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.answerWith(c.answer);
    // The fake is shared by all rows, so its count is compared with the value before the call. A
    // retry, for example after the 429, would raise it by two.
    const int before = fake.requests();
    auto result = serviceAt(fake.url(c.path), c.timeout).recognize("quotation", "text");
    ASSERT_FALSE(result.ok());
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // message may vary with the parser or the system.
    EXPECT_EQ(result.error().message.rfind(c.errorPrefix, 0), 0u) << result.error().message;
    EXPECT_EQ(result.error().message.find(kKey), std::string::npos);
    EXPECT_EQ(fake.requests(), before + 1);
  }
}

TEST(DeepSeekClientTest, RefusesBeforeSendingAnything) {
  FakeChatService fake;
  // A usable answer is ready, so a request sent by mistake would not produce the expected error by
  // accident.
  fake.answerWith(chatAnswer("{}"));
  struct Case {
    const char* name;
    std::string key;
    // Chooses the method, and with it whether kindOrMode is read as a document tool or as a
    // customer mode.
    bool customer;
    std::string kindOrMode;
    std::string text;
    std::string error;
  };
  const std::string noKey = "未配置 DeepSeek Key，请先设置 DEEPSEEK_API_KEY 后再使用 AI 功能。";
  // Each row breaks one precondition and keeps the others valid, so the table does not fix the
  // order of the checks. A blank key counts as no key, but a tool name is matched exactly: "
  // quotation" is unknown.
  const Case cases[] = {
      {"no credential", "", false, "quotation", "text", noKey},
      {"blank credential", " \t", true, "new", "text", noKey},
      {"blank text", kKey, false, "quotation", " \n\r\n  ", "AI 识别内容不能为空"},
      {"unknown tool", kKey, false, "invoice", "text", "unknown document tool \"invoice\""},
      {"tool with a space", kKey, false, " quotation", "text",
       "unknown document tool \" quotation\""},
      {"unknown mode", kKey, true, "update", "text", "unknown customer recognition mode \"update\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeepSeekService service = serviceAt(fake.url("/chat"), 10s, c.key);
    const std::string error = c.customer
                                  ? service.recognizeCustomer(c.kindOrMode, c.text).error().message
                                  : service.recognize(c.kindOrMode, c.text).error().message;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(fake.requests(), 0);
}

TEST(DeepSeekClientTest, BadEndpointsFailWithoutReachingAnyone) {
  testing::NoProxy noProxy;
  struct Case {
    const char* endpoint;
    const char* errorPrefix;
  };
  // The first two rows fail while the request is being built, one for its form and one for its
  // scheme. The third is a valid URL and gets as far as connecting.
  const Case cases[] = {
      {"not a url", "create DeepSeek request: "},
      {"ftp://127.0.0.1/chat", "create DeepSeek request: "},
      {"http://127.0.0.1:1/chat", "DeepSeek request failed: "},  // nothing listens on port 1
  };
  for (const Case& c : cases) {
    auto result = serviceAt(c.endpoint).recognize("quotation", "text");
    ASSERT_FALSE(result.ok()) << c.endpoint;
    EXPECT_EQ(result.error().message.rfind(c.errorPrefix, 0), 0u) << result.error().message;
  }
}

TEST(DeepSeekClientTest, AStopRequestEndsAWaitingCall) {
  FakeChatService fake;
  std::stop_source stop;
  std::thread stopper([&stop] {
    // The delay lets the call reach the stalled server first, so the stop hits a waiting request
    // and not one that has yet to start.
    std::this_thread::sleep_for(200ms);
    stop.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  auto result = serviceAt(fake.url("/stall")).recognize("quotation", "text", stop.get_token());
  // Joined before the first ASSERT, which returns from the test on failure; destroying a thread
  // that is still joinable would end the whole process.
  stopper.join();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "DeepSeek request failed: request cancelled");
  // Finishing within the 10 s timeout shows that the stop ended the call, not the timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST(DeepSeekSettingsTest, ReadsTheEnvironmentWithDefaults) {
  struct Case {
    // An empty optional means the variable is not set at all, which is a different case from one
    // set to "".
    std::optional<std::string> endpoint, key, model;
    DeepSeekSettings expected;
  };
  // Unset, empty and blank values all fall back to the defaults, and other values are trimmed. The
  // key has no default and stays empty.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt,
       {"https://api.deepseek.com/chat/completions", "", "deepseek-chat"}},
      {" http://127.0.0.1:9/v1/chat/completions\n", " sk-1 ", " deepseek-reasoner\t",
       {"http://127.0.0.1:9/v1/chat/completions", "sk-1", "deepseek-reasoner"}},
      {"", "", "  ", {"https://api.deepseek.com/chat/completions", "", "deepseek-chat"}},
  };
  for (const Case& c : cases) {
    testing::ScopedEnvironment env;
    auto put = [&env](const char* name, const std::optional<std::string>& value) {
      if (value) {
        env.set(name, *value);
      } else {
        // Unset explicitly, because the shell that runs the tests may have the variable set.
        env.unset(name);
      }
    };
    put("DEEPSEEK_ENDPOINT", c.endpoint);
    put("DEEPSEEK_API_KEY", c.key);
    put("DEEPSEEK_MODEL", c.model);
    DeepSeekSettings settings = DeepSeekSettings::fromEnvironment();
    EXPECT_EQ(settings.endpoint, c.expected.endpoint);
    EXPECT_EQ(settings.apiKey, c.expected.apiKey);
    EXPECT_EQ(settings.model, c.expected.model);
  }
}

}  // namespace
}  // namespace tb
