/*
 * Covers the update side of the App: the health file written after an update, the order of check,
 * download and apply, and the signal that asks a running program to quit. MarkUpdateHealthy opens
 * the customer and product stores before it writes the file, so the file's presence means both
 * could be opened. The signal is noticed between startup and shutdown on another thread, which is
 * why those tests wait instead of reading the result at once.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "app/app.h"
#include "config/compiled_settings.h"
#include "fake_window_context.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;

// Gives 0 when the path cannot be examined, so a missing file never equals one of the expected
// modes.
unsigned modeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

TEST(AppUpdates, MarkUpdateHealthyWithoutAPathWritesNothing) {
  IsolatedUserFolders folders;
  App app({}, defaultBrand());
  EXPECT_TRUE(app.MarkUpdateHealthy().ok());
  EXPECT_TRUE(fs::is_empty(folders.tmp()));
  EXPECT_TRUE(fs::is_empty(folders.config()));  // no store was opened
}

TEST(AppUpdates, MarkUpdateHealthyOpensBothStoresThenWritesOk) {
  IsolatedUserFolders folders;
  App app({}, defaultBrand());
  // Neither folder above the file exists yet. Both must be created open to the owner only, and the
  // file readable and writable by the owner only.
  const fs::path health = folders.tmp() / "tarnwick-box-updater-x" / "nested" / "updated.healthy";
  app.setUpdateHealth(health.string());
  ASSERT_TRUE(app.MarkUpdateHealthy().ok());
  EXPECT_EQ(testing::readText(health), "ok");
  EXPECT_EQ(modeOf(health), 0600u);
  EXPECT_EQ(modeOf(health.parent_path()), 0700u);
  EXPECT_EQ(modeOf(health.parent_path().parent_path()), 0700u);
  EXPECT_TRUE(fs::exists(folders.config() / "TarnwickBox" / "customers.db"));
  EXPECT_TRUE(fs::exists(folders.config() / "TarnwickBox" / "products.db"));
  // Called again, the file is written again.
  fs::remove(health);
  ASSERT_TRUE(app.MarkUpdateHealthy().ok());
  EXPECT_EQ(testing::readText(health), "ok");
}

TEST(AppUpdates, MarkUpdateHealthyReportsAStoreThatCannotOpen) {
  IsolatedUserFolders folders;
  // A plain file takes the name of the data folder, so the customer store cannot create its
  // directory.
  std::ofstream(folders.config() / "TarnwickBox") << "not a folder";
  App app({}, defaultBrand());
  const fs::path health = folders.tmp() / "h" / "updated.healthy";
  app.setUpdateHealth(health.string());
  Status status = app.MarkUpdateHealthy();
  ASSERT_FALSE(status.ok());
  EXPECT_TRUE(status.error().message.starts_with("open customer database after update: ")) << status.error().message;
  // A failed opening must leave no health file, since whoever finds one would take the update as
  // working.
  EXPECT_FALSE(fs::exists(health));
}

TEST(AppUpdates, DownloadNeedsACheckAndApplyNeedsADownload) {
  IsolatedUserFolders folders;
  App app({}, defaultBrand());
  // The two messages say "check for updates first" and "the update has not finished downloading".
  EXPECT_EQ(app.DownloadUpdate().error().message, "请先检查更新");
  EXPECT_EQ(app.ApplyUpdate().error().message, "更新尚未下载完成");
}

TEST(AppUpdates, AConfigurationErrorIsEveryOperationsError) {
  IsolatedUserFolders folders;
  BrandConfig brand = defaultBrand();
  brand.tenantCode = "acme";  // the compiled manifest address is the platform's
  App app({}, brand);
  const std::string expected =
      "compiled update manifest URL does not match brand: got \"" + std::string(compiledUpdateManifestURL()) + "\"";
  // The mismatch is reported ahead of the order rules: without it, download and apply would answer
  // with the messages of the test above.
  EXPECT_EQ(app.CheckForUpdates().error().message, expected);
  EXPECT_EQ(app.DownloadUpdate().error().message, expected);
  EXPECT_EQ(app.ApplyUpdate().error().message, expected);
}

TEST(AppUpdates, TheShutDownSignalQuitsTheWindow) {
  IsolatedUserFolders folders;
  testing::FakeWindowContext window;
  App app({}, defaultBrand());
  app.startup(&window);
  ASSERT_TRUE(signalUpdateShutdown().ok());
  // Stops at the first call the window records and gives up after 500 waits of 10 ms, about 5
  // seconds. shutdown then runs before the count is read.
  for (int i = 0; i < 500 && window.calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  app.shutdown(&window);
  EXPECT_EQ(window.quits, 1);
}

TEST(AppUpdates, AClosedWatcherIgnoresTheSignal) {
  IsolatedUserFolders folders;
  testing::FakeWindowContext window;
  App app({}, defaultBrand());
  app.startup(&window);
  app.shutdown(&window);
  ASSERT_TRUE(signalUpdateShutdown().ok());
  // An absence cannot be polled for, so the test waits a fixed time in which a live watcher could
  // have acted.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(window.quits, 0);
}

}  // namespace
}  // namespace tb
