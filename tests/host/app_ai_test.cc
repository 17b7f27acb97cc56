/*
 * Drives the two AI recognition operations through the serve-mode router, with a fake chat service
 * in place of the remote endpoint. Each test prepares the environment in isolated user folders and
 * then builds a ServedApp, which binds an App's operations to a table and puts a router over that
 * table and a one-page asset pack. Requests reach the router as plain structs, and the fake
 * service counts what the application sends out.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "fake_chat_service.h"
#include "framework/asset_pack.h"
#include "framework/asset_tree.h"
#include "serve/serve_router.h"
#include "support/json.h"
#include "test_folders.h"

namespace tb {
namespace {

constexpr const char* kToken = "serve-token_0123456789abcdefghij";
constexpr int kPort = 47811;  // only named in the Host header; nothing listens

// The serve-mode answers of an application built with the environment as it is now.
class ServedApp {
 public:
  ServedApp() : app_({}, defaultBrand()) {
    app_.bindOperations(operations_);
    blob_ = framework::writePack({{"/index.html", "<!doctype html><script src=\"/a.js\"></script>"}})
                .value();
    assets_ = framework::AssetTree::fromPack(blob_).value();
    router_.emplace(operations_, assets_, kToken, kPort);
  }

  serve::RoutedResponse call(const std::string& operation, const std::string& arguments) {
    const std::string path = "/api/" + operation;
    const std::string host = "127.0.0.1:" + std::to_string(kPort);
    const std::string authorization = std::string("Bearer ") + kToken;
    return router_->respond({"POST", path, path, host, authorization, arguments});
  }
  serve::RoutedResponse get(const std::string& path) {
    const std::string host = "127.0.0.1:" + std::to_string(kPort);
    return router_->respond({"GET", path, path, host, std::nullopt, ""});
  }
  const OperationTable& operations() const { return operations_; }

 private:
  App app_;
  OperationTable operations_;
  // The packed bytes are declared before the tree read from them, so they outlive it.
  std::string blob_;
  framework::AssetTree assets_;
  // Optional because the router can be built only after the constructor has bound the operations
  // and read the assets.
  std::optional<serve::ServeRouter> router_;
};

TEST(AppAiOperationsTest, ReachableInServeModeAndRefusedWithoutACredential) {
  testing::IsolatedUserFolders folders;
  folders.environment().unset("DEEPSEEK_API_KEY");
  testing::FakeChatService fake;
  // The endpoint is set even without a key, so a request sent by mistake would reach the fake and
  // be counted.
  folders.environment().set("DEEPSEEK_ENDPOINT", fake.url("/chat"));
  ServedApp served;
  for (const char* name : {"RecognizeDocument", "RecognizeCustomer"}) {
    EXPECT_TRUE(served.operations().contains(name)) << name;
    EXPECT_FALSE(served.operations().needsWindow(name)) << name;
    // The name is searched with its quotes, so a longer name that merely contains it does not
    // match.
    EXPECT_NE(served.get("/host-binding.js").content().find(std::string("\"") + name + "\""),
              std::string::npos)
        << name;
  }
  const std::string refusal =
      R"({"error":"未配置 DeepSeek Key，请先设置 DEEPSEEK_API_KEY 后再使用 AI 功能。"})";
  serve::RoutedResponse document = served.call("RecognizeDocument", R"(["quotation","报价 100 件"])");
  EXPECT_EQ(document.status, 422);
  EXPECT_EQ(document.body, refusal);
  serve::RoutedResponse customer = served.call("RecognizeCustomer", R"(["new","Anna, Berlin"])");
  EXPECT_EQ(customer.status, 422);
  EXPECT_EQ(customer.body, refusal);
  EXPECT_EQ(fake.requests(), 0);
}

TEST(AppAiOperationsTest, AnswersThroughTheConfiguredEndpoint) {
  testing::IsolatedUserFolders folders;
  testing::FakeChatService fake;
  folders.environment().set("DEEPSEEK_API_KEY", "sk-serve-test");
  folders.environment().set("DEEPSEEK_ENDPOINT", fake.url("/chat"));
  // The blanks around the model name must not reach the service: the request below carries
  // "my-model".
  folders.environment().set("DEEPSEEK_MODEL", " my-model ");
  ServedApp served;

  fake.answerWith(testing::chatAnswer(R"({"fields":{"documentNumber":"PI-7"}})"));
  serve::RoutedResponse document =
      served.call("RecognizeDocument", R"(["proforma-invoice","SWIFT: ABCDEFGH"])");
  EXPECT_EQ(document.status, 200);
  // The fake answer holds the document number alone; bankDetails is added from the pasted text
  // itself.
  EXPECT_EQ(document.body,
            R"({"fields":{"documentNumber":"PI-7","bankDetails":"SWIFT: ABCDEFGH"},"warnings":[]})");
  EXPECT_EQ(fake.lastRequest().get_header_value("Authorization"), "Bearer sk-serve-test");
  EXPECT_EQ(parseJsonStrict(fake.lastRequest().body).value()["model"], "my-model");

  fake.answerWith(testing::chatAnswer(R"({"fields":{"company":"ACME"}})"));
  serve::RoutedResponse customer = served.call("RecognizeCustomer", R"(["new","Hello"])");
  EXPECT_EQ(customer.status, 200);
  EXPECT_EQ(parseJsonStrict(customer.body).value()["fields"]["company"], "ACME");

  // An unknown tool is refused before anything is sent, so the request count stays at the two
  // calls answered above.
  serve::RoutedResponse unknown = served.call("RecognizeDocument", R"(["invoice","x"])");
  EXPECT_EQ(unknown.status, 422);
  EXPECT_EQ(unknown.body, R"({"error":"unknown document tool \"invoice\""})");
  EXPECT_EQ(fake.requests(), 2);
}

}  // namespace
}  // namespace tb
