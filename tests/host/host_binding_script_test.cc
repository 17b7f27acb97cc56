/*
 * Covers the two texts that carry host calls to a page: the JSON envelope around a result or an
 * error, and the script that embeds the callable names for a transport. Envelopes are compared as
 * exact text, and the error ones are also parsed back, so escaping may change the spelling but not
 * the value. Angle brackets are tried in both texts, since a page could take them for markup.
 */
#include "framework/host_binding_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/json.h"

namespace tb::framework {
namespace {

struct EnvelopeCase {
  std::string errorText;
  std::string expected;
};

TEST(BindingEnvelopeTest, ErrorTextIsOneSafeJsonString) {
  const EnvelopeCase cases[] = {
      {"", R"({"error":""})"},
      {"unknown document tool \"Quotation\"", R"({"error":"unknown document tool \"Quotation\""})"},
      {"line one\nline two\\", R"({"error":"line one\nline two\\"})"},
      {"</script><script>alert(1)</script>",
       R"({"error":"\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e"})"},
      {"更新清单签名格式无效", R"({"error":"更新清单签名格式无效"})"},
  };
  for (const auto& c : cases) {
    std::string envelope = bindingErrorEnvelope(c.errorText);
    EXPECT_EQ(envelope, c.expected);
    auto parsed = parseJsonStrict(envelope);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    EXPECT_EQ((*parsed)["error"], c.errorText);
  }
  // The result is already JSON and is inserted unquoted, so [1,"a"] stays an array.
  EXPECT_EQ(bindingResultEnvelope("[1,\"a\"]"), R"({"result":[1,"a"]})");
}

TEST(HostBindingScriptTest, EmbedsNamesAsJsonArray) {
  const std::vector<std::string> names = {"ListCustomers", "SaveExportFile", "Odd</script>"};
  const BindingTransport transports[] = {BindingTransport::webkitMessageHandler,
                                         BindingTransport::loopbackHttp};
  for (auto transport : transports) {
    std::string script = hostBindingScript(names, transport);
    const std::string marker = "const names = ";
    std::size_t at = script.find(marker);
    ASSERT_NE(at, std::string::npos);
    // More script follows the array, so one value is parsed from the front and the rest is left
    // alone.
    auto embedded = parseJsonPrefix(std::string_view(script).substr(at + marker.size()));
    ASSERT_TRUE(embedded.ok()) << embedded.error().message;
    EXPECT_EQ(embedded->value, Json(names));
    // The third name contains this tag; written raw, it would end an enclosing script element
    // early.
    EXPECT_EQ(script.find("</script>"), std::string::npos);
    EXPECT_NE(script.find(kHostBindingObject), std::string::npos);
  }
  EXPECT_NE(
      hostBindingScript(names, BindingTransport::webkitMessageHandler).find("messageHandlers"),
      std::string::npos);
  EXPECT_NE(hostBindingScript(names, BindingTransport::loopbackHttp).find("'/api/'"),
            std::string::npos);
  EXPECT_NE(hostBindingScript({}, BindingTransport::loopbackHttp).find("const names = [];"),
            std::string::npos);
}

}  // namespace
}  // namespace tb::framework
