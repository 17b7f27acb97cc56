// The customer and order operations of the application object on the team server: the
// bound operations as the interface calls them, through the team store backend.

#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "app/store_backend.h"
#include "host/test_folders.h"
#include "team_store_fixture.h"

namespace tb {
namespace {

using testing::kOtherSeat;
using testing::kSeat;

// Runs two desks against one team database and checks that what one saves the other reads, through
// the same operation table calls the interface makes. Each Desk has its own App, table, seat and
// cache folder, so the database is all that carries data between them. The test follows one
// customer from creation through an order bound to it to its deletion, each step using ids
// returned earlier.
class AppTeamCustomersTest : public ::testing::Test {
 protected:
  // An application object of a program on another desk, saving as `seat`.
  struct Desk {
    // The team backend is set before the operations are bound, so the table is filled from an App
    // that already has its team stores.
    Desk(testing::TeamTestDatabase& database, const std::string& seat, const std::filesystem::path& cache) {
      TeamSessionConfig config;
      config.setting = testing::clusterSocketSetting(database.name());
      config.setting.seat = seat;
      config.tenantCode = testing::kTeamTenant;
      app.setStoreBackend(newTeamStoreBackend(config, cache));
      app.bindOperations(table);
    }
    // Uses EXPECT because a fatal assertion needs a void function; a body that does not parse
    // comes back as null, and the test goes on.
    Json call(const std::string& name, const std::string& arguments) {
      CallResult result = table.call(name, std::string_view(arguments));
      EXPECT_EQ(result.status, CallResult::Outcome::ok) << name << ": " << result.body;
      auto parsed = parseJsonStrict(result.body);
      return parsed.ok() ? parsed.value() : Json();
    }
    std::string failure(const std::string& name, const std::string& arguments) {
      CallResult result = table.call(name, std::string_view(arguments));
      EXPECT_EQ(result.status, CallResult::Outcome::failed) << name << ": " << result.body;
      return result.body;
    }

    App app{{}, defaultBrand()};
    OperationTable table;
  };

  testing::TeamTestDatabase database_;  // first: the cluster outlives the isolated folders
  testing::IsolatedUserFolders folders_;
  // The desks are built from the database and folders above, so they must stay declared after
  // them.
  Desk wang_{database_, kSeat, folders_.root() / "wang"};
  Desk li_{database_, kOtherSeat, folders_.root() / "li"};
};

TEST_F(AppTeamCustomersTest, TwoDesksShareOneBookAndItsOrders) {
  EXPECT_EQ(wang_.call("ListCustomers", "[]"), Json::array());
  Json created = wang_.call("SaveCustomerContact", R"([{"company":"Atlas Home GmbH","phone":"+49 40 5550 1820"}])");
  const std::string id = created["id"].get<std::string>();
  EXPECT_EQ(created["updatedBy"], kSeat);
  Json moved = li_.call("SaveCustomerWorkflowRecord",
                        R"([{"id":")" + id + R"(","followUpPriority":"立即推进","communications":null}])");
  // The workflow save sent no phone, so the number the other desk stored has to survive it.
  EXPECT_EQ(moved["phone"], "+49 40 5550 1820");
  EXPECT_EQ(moved["updatedBy"], kOtherSeat);
  Json book = wang_.call("ListCustomers", "[]");
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(book[0], moved);

  // The JSON escape puts a NUL inside the order number. The check below gives the length 6, since
  // a plain C string would end after SO-1.
  Json order = wang_.call("SaveOrder", R"([{"orderNumber":"SO-1\u0000x","status":"待发货","amount":10.1,)"
                                       R"("currency":"USD","payload":"{\"items\":[]}"}])");
  const std::string orderId = order["id"].get<std::string>();
  EXPECT_EQ(li_.failure("BindOrderCustomer", R"([")" + orderId + R"(","nobody"])"), "customer not found");
  Json bound = li_.call("BindOrderCustomer", R"([")" + orderId + R"(",")" + id + R"("])");
  EXPECT_EQ(bound["customerName"], "Atlas Home GmbH");
  // The snapshot is the customer's encoded JSON held as a string in the order, which is why it can
  // outlast the customer.
  EXPECT_EQ(bound["customerSnapshot"], encodeJson(book[0]));
  EXPECT_EQ(bound["updatedBy"], kOtherSeat);
  EXPECT_EQ(bound["orderNumber"], std::string("SO-1\0x", 6));
  EXPECT_EQ(wang_.call("ListOrdersByCustomer", "[\"" + id + "\"]"), Json::array({bound}));
  EXPECT_EQ(wang_.call("ListOrders", "[]"), Json::array({bound}));

  EXPECT_EQ(li_.call("DeleteCustomer", "[\"" + id + "\"]"), Json());
  EXPECT_EQ(wang_.call("ListCustomers", "[]"), Json::array());
  EXPECT_EQ(wang_.call("ListOrders", "[]")[0]["customerSnapshot"], bound["customerSnapshot"])
      << "a deleted customer's orders keep their buyer";
}

}  // namespace
}  // namespace tb
