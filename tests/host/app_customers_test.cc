/*
 * Exercises the order and customer operations by name through the operation table, with JSON text
 * in and JSON text or a plain message out. The fixture gives each test its own user folders and a
 * new App, so stores start fresh and changes in one test do not show in another. The last test
 * sends the same operations through the serve router, where a failure message becomes an error
 * object with status 422.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "framework/asset_tree.h"
#include "serve/serve_router.h"
#include "test_folders.h"

namespace tb {
namespace {

using testing::IsolatedUserFolders;

// The operations that must work without a window; a new store operation is covered by that check
// once it is listed here.
const char* const kStoreOperations[] = {
    "ListOrders",
    "ListOrdersByCustomer",
    "SaveOrder",
    "BindOrderCustomer",
    "UnbindOrderCustomer",
    "ListCustomers",
    "SaveCustomerContact",
    "SaveCustomerAIRecord",
    "SaveCustomerWorkflowRecord",
    "SaveCustomerQuoteRecord",
    "DeleteCustomer",
};

class AppCustomersTest : public ::testing::Test {
 protected:
  void SetUp() override { app_.bindOperations(table_); }

  // The operation's result as JSON; a failure or refusal fails the test.
  Json call(const std::string& name, const std::string& arguments) {
    CallResult result = table_.call(name, std::string_view(arguments));
    EXPECT_EQ(result.status, CallResult::Outcome::ok) << name << ": " << result.body;
    auto parsed = parseJsonStrict(result.body);
    // The helper returns a value, so the fatal ASSERT macros cannot be used in it. After a failed
    // parse it gives back null and the test goes on.
    return parsed.ok() ? parsed.value() : Json();
  }
  std::string failure(const std::string& name, const std::string& arguments) {
    CallResult result = table_.call(name, std::string_view(arguments));
    EXPECT_EQ(result.status, CallResult::Outcome::failed) << name << ": " << result.body;
    return result.body;
  }

  IsolatedUserFolders folders_;
  App app_{{}, defaultBrand()};
  OperationTable table_;
};

TEST_F(AppCustomersTest, StoreOperationsNeedNoWindow) {
  for (const char* name : kStoreOperations) {
    EXPECT_TRUE(table_.contains(name)) << name;
    EXPECT_FALSE(table_.needsWindow(name)) << name;
  }
}

TEST_F(AppCustomersTest, BindingFindsTheCustomerBeforeTouchingTheOrder) {
  // Neither id exists, so the message shows which one is looked up first, and the order store has
  // not even been created.
  EXPECT_EQ(failure("BindOrderCustomer", R"(["no-order","nobody"])"), "customer not found");
  EXPECT_FALSE(std::filesystem::exists(folders_.config() / "TarnwickBox" / "orders.db"));
  EXPECT_EQ(call("ListOrders", "[]"), Json::array());

  // The record asks for a customer, but saving does not bind it: customerId comes back empty.
  // Binding takes the separate call below.
  Json order =
      call("SaveOrder", R"([{"orderNumber":"SO-1","status":"待发货","amount":10,"currency":"USD",)"
                        R"("payload":"{\"items\":[]}","customerId":"atlas-home"}])");
  const std::string id = order["id"].get<std::string>();
  EXPECT_EQ(order["customerId"], "");
  // Ids are compared as given; the trailing blank makes this an unknown customer.
  EXPECT_EQ(failure("BindOrderCustomer", R"([")" + id + R"(","atlas-home "])"),
            "customer not found");
  EXPECT_EQ(failure("BindOrderCustomer", R"(["no-order","atlas-home"])"), "order not found");

  Json bound = call("BindOrderCustomer", R"([")" + id + R"(","atlas-home"])");
  EXPECT_EQ(bound["customerId"], "atlas-home");
  EXPECT_EQ(bound["customerName"], "Atlas Home GmbH");
  Json customers = call("ListCustomers", "[]");
  // No customer was saved here, so the 14 come with a fresh store, and atlas-home is the first of
  // them.
  ASSERT_EQ(customers.size(), 14u);
  // The snapshot is the customer's whole record as JSON text, exactly as the list gives it.
  EXPECT_EQ(bound["customerSnapshot"], encodeJson(customers[0]));

  // Deleting the customer leaves the order bound with its snapshot.
  EXPECT_EQ(call("DeleteCustomer", R"(["atlas-home"])"), Json());
  EXPECT_EQ(call("ListCustomers", "[]").size(), 13u);
  Json orders = call("ListOrdersByCustomer", R"(["atlas-home"])");
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0]["customerSnapshot"], bound["customerSnapshot"]);
  // Unbinding works although the customer no longer exists.
  EXPECT_EQ(call("UnbindOrderCustomer", "[\"" + id + "\"]")["customerId"], "");
}

TEST_F(AppCustomersTest, SavesAnswerWithTheStoredRecordOrTheirMessage) {
  // An empty id creates a record. The missing stage gets its default and the unknown field is
  // dropped.
  Json created = call("SaveCustomerContact", R"([{"id":"","company":"X","unknown":1}])");
  EXPECT_EQ(created["stage"], "待分析");
  EXPECT_FALSE(created.contains("unknown"));
  EXPECT_EQ(failure("SaveCustomerQuoteRecord", R"([{"company":""}])"), "company is required");
  EXPECT_EQ(failure("SaveCustomerWorkflowRecord", R"([{"id":"nobody"}])"), "customer not found");
  EXPECT_EQ(failure("SaveOrder", R"([{"payload":""}])"), "order payload must be valid JSON");
  // An unknown id is accepted here, while the workflow record above is refused for one.
  EXPECT_EQ(call("SaveCustomerAIRecord", R"([{"id":"ai-1","riskLevel":"高"}])")["riskLevel"], "高");
  // A value of the wrong JSON type is reported as bad arguments, apart from the failures a store
  // reports.
  EXPECT_EQ(table_.call("SaveCustomerContact", std::string_view(R"([{"company":5}])")).status,
            CallResult::Outcome::badArguments);
}

TEST_F(AppCustomersTest, ReachableThroughTheServeRouter) {
  const framework::AssetTree noAssets;
  const serve::ServeRouter router(table_, noAssets, "router-token-0123456789abcdef", 4321);
  const std::string body = R"([{"id":"","company":"Loopback Ltd","phone":"+1 555 0199"}])";
  auto post = [&](std::string_view path, std::string_view requestBody) {
    return router.respond({"POST", path, path, "127.0.0.1:4321",
                           "Bearer router-token-0123456789abcdef", requestBody});
  };
  serve::RoutedResponse saved = post("/api/SaveCustomerContact", body);
  ASSERT_EQ(saved.status, 200) << saved.body;
  auto savedJson = parseJsonStrict(saved.body);
  ASSERT_TRUE(savedJson.ok());
  EXPECT_EQ((*savedJson)["company"], "Loopback Ltd");

  serve::RoutedResponse listed = post("/api/ListCustomers", "[]");
  ASSERT_EQ(listed.status, 200);
  auto listedJson = parseJsonStrict(listed.body);
  ASSERT_TRUE(listedJson.ok());
  // The 14 customers of a fresh store plus the one just saved, which is listed last.
  ASSERT_EQ(listedJson->size(), 15u);
  EXPECT_EQ(listedJson->back(), savedJson.value());

  // An id of blanks alone counts as missing.
  serve::RoutedResponse refused = post("/api/DeleteCustomer", R"(["  "])");
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.body, R"({"error":"customer id is required"})");
}

}  // namespace
}  // namespace tb
