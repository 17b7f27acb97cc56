// The real executable in serve mode with a team setting: "--team=FILE" or the tenant's own
// team.json decide where every store lives, and a setting that cannot be used is printed and
// answered by every store, never replaced by the desk's files.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <optional>
#include <string>
#include <vector>

#include "config/brand.h"
#include "serve_harness.h"
#include "storage/tenant_database.h"
#include "support/json.h"
#include "team/team_errors.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::ServeProcess;

struct Served {
  std::vector<std::string> consoleLines;  // before the serving line
  std::vector<std::pair<int, std::string>> answers;  // status and error text of each call
};

// Starts serve mode with `args`, calls each store's list operation, and stops it.
Served serveAndList(const std::vector<std::string>& args) {
  Served served;
  ServeProcess process(args, /*errorsToo=*/true);
  EXPECT_TRUE(process.started());
  std::optional<testing::ServingAddress> address;
  while (!address) {
    std::optional<std::string> line = process.firstLine(std::chrono::seconds(60));
    if (!line) {
      ADD_FAILURE() << "serve mode never announced itself";
      return served;
    }
    address = testing::servingAddress(*line);
    if (!address) served.consoleLines.push_back(*line);
  }
  httplib::Client client("127.0.0.1", address->port);
  client.set_read_timeout(30);
  const httplib::Headers auth = {{"Authorization", "Bearer " + address->token}};
  for (const char* operation : {"ListCustomers", "ListProducts", "ListDocuments", "ListOrders"}) {
    httplib::Result answer = client.Post(std::string("/api/") + operation, auth, "[]", "application/json");
    if (!answer) {
      ADD_FAILURE() << operation << ": " << httplib::to_string(answer.error());
      continue;
    }
    auto body = parseJsonStrict(answer->body);
    std::string error = body.ok() && body->is_object() ? body->value("error", "") : answer->body;
    served.answers.emplace_back(answer->status, error);
  }
  kill(process.pid(), SIGTERM);
  EXPECT_TRUE(process.waitForExit(std::chrono::seconds(60)).has_value());
  return served;
}

TEST(ServeTeamTest, TheTeamSettingDecidesWhereEveryStoreLives) {
  testing::IsolatedUserFolders folders;
  // No keyring on a bus of the machine's: the program says so and uses the password file.
  folders.environment().set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folders.root() / "no-bus").string());
  folders.environment().unset("DISPLAY");
  auto data = tenantDataFolder(defaultBrand().tenantCode);
  ASSERT_TRUE(data.ok()) << data.error().message;
  fs::create_directories(*data);
  fs::create_directories(folders.root() / "no-server");
  const std::string absentServer = R"({"host":")" + (folders.root() / "no-server").string() +
                                   R"(","dbname":"trade","user":"wangli","seat":"王丽"})";
  const fs::path broken = folders.root() / "broken.json";
  testing::writeText(broken, R"({"host":"/run/db","hots":"x"})");
  const std::string brokenMessage = "team setting " + broken.string() + ": parse team setting: unknown field hots";
  const std::string keyringWarning = "Team keyring warning: read team password from the keyring: ";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string ownSetting;  // team.json in the tenant's folder, when not empty
    std::string consoleLine;  // the start of the one line before serving
    int status;
    std::string answer;
  };
  const Case cases[] = {
      {"--team=FILE that cannot be used", {"--serve", "--team=" + broken.string()}, absentServer,
       "Team setting error: " + brokenMessage, 422, brokenMessage},
      {"the tenant's team.json, its server away", {"--serve"}, absentServer, keyringWarning, 422,
       std::string(kTeamServerUnreachable)},
      {"--team=FILE wins over team.json", {"--team=" + broken.string(), "--serve"}, R"({"host":"x"})",
       "Team setting error: " + brokenMessage, 422, brokenMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(*data / "team.json");
    if (!c.ownSetting.empty()) testing::writeText(*data / "team.json", c.ownSetting);
    Served served = serveAndList(c.args);
    ASSERT_EQ(served.consoleLines.size(), 1u) << ::testing::PrintToString(served.consoleLines);
    EXPECT_TRUE(served.consoleLines[0].starts_with(c.consoleLine)) << served.consoleLines[0];
    ASSERT_EQ(served.answers.size(), 4u);
    for (const auto& [status, answer] : served.answers) {
      EXPECT_EQ(status, c.status);
      EXPECT_EQ(answer, c.answer);
    }
  }
  // Nothing of the desk's own was made meanwhile.
  for (const char* database : {"customers.db", "products.db", "documents.db", "orders.db"}) {
    EXPECT_FALSE(fs::exists(*data / database)) << database;
  }
}

}  // namespace
}  // namespace tb
