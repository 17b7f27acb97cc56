// A freshly updated program proves it can open its stores before the update counts as good.
// On the team server, a server that is away for now proves nothing either way.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "host/test_folders.h"
#include "pg_test_cluster.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

TEST(TeamUpdateHealthTest, TheServerBeingAwayDoesNotRollAnUpdateBack) {
  enum class Server { running, stopped, settingBroken };
  struct Case {
    Server server;
    bool healthy;
  };
  for (const Case c : {Case{Server::running, true}, Case{Server::stopped, true}, Case{Server::settingBroken, false}}) {
    SCOPED_TRACE(static_cast<int>(c.server));
    testing::IsolatedUserFolders folders;
    const std::string database = testing::PgTestCluster::shared().createDatabase();
    App app({}, defaultBrand());
    TeamSessionConfig config{testing::clusterSocketSetting(database), {}, "tarnwick", "0.3.7"};
    app.setStoreBackend(c.server == Server::settingBroken
                            ? newUnusableTeamStoreBackend(Error{"team setting /x/team.json: unknown field pasword"})
                            : newTeamStoreBackend(config, folders.tmp() / "cache"));
    const fs::path health = folders.tmp() / "h" / "updated.healthy";
    app.setUpdateHealth(health.string());
    std::optional<testing::StoppedCluster> stopped;
    if (c.server == Server::stopped) stopped.emplace();
    Status marked = app.MarkUpdateHealthy();
    EXPECT_EQ(marked.ok(), c.healthy) << (marked.ok() ? "" : marked.error().message);
    EXPECT_EQ(fs::exists(health), c.healthy);
    // The desk's files are never the proof in team mode.
    EXPECT_FALSE(fs::exists(folders.config() / "TarnwickBox" / "customers.db"));
    app.shutdown(nullptr);
  }
}

}  // namespace
}  // namespace tb
