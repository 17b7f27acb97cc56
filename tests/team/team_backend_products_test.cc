#include <gtest/gtest.h>

#include "app/store_backend.h"
#include "host/test_folders.h"
#include "pg_test_cluster.h"

namespace tb {
namespace {

// The team backend's product store is the one on the server: what one opening saves, another
// (another window, another seat) lists, and its files are cached in the backend's desk folder.
TEST(TeamBackendProductsTest, OpensTheProductStoreOnTheTeamServer) {
  testing::TempFolder temp;
  const std::string database = testing::PgTestCluster::shared().createDatabase();
  TeamSessionConfig config{testing::clusterSocketSetting(database), {}, "acme", "0.3.7"};
  auto first = newTeamStoreBackend(config, temp.path() / "first");
  auto second = newTeamStoreBackend(config, temp.path() / "second");
  auto writer = first->openProducts();
  ASSERT_TRUE(writer.ok()) << writer.error().message;
  ProductRecord record;
  record.name = "收纳盒";
  auto saved = (*writer)->save(record);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  auto reader = second->openProducts();
  ASSERT_TRUE(reader.ok()) << reader.error().message;
  auto listed = (*reader)->list();
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().id, saved->id);
  EXPECT_EQ(listed->front().updatedBy, "王丽");
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "second" / "thumbnails"));
}

}  // namespace
}  // namespace tb
