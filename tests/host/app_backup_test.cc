// The backup operations of the application object: the dialogs of the window, the snapshots,
// the keys handed back once, restoring while other processes hold the data, and serve mode's
// download.
#include <gtest/gtest.h>

#include "app/app.h"
#include "backup/backup_verify.h"
#include "backup_fixture.h"
#include "fake_window_context.h"
#include "platform/durable_files.h"
#include "serve/serve_router.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;

class AppBackupTest : public ::testing::Test {
 protected:
  fs::path data() const { return folders_.config() / "TarnwickBox"; }
  // The folder is seeded before the shared lock is taken. The application owns that lock from here
  // on, as a running process would, so a restore has to cope with its own lock as well as with
  // foreign ones.
  void SetUp() override {
    testing::seedTenantData(data(), "OLD");
    auto lock = TenantProcessLock::shared(data());
    ASSERT_TRUE(lock.ok());
    app_.setTenantLock(std::move(lock).value());
    app_.bindOperations(table_);
  }
  // Shutdown runs while the members still exist. window_ is declared last and so is destroyed
  // before app_, which got its address through startup.
  void TearDown() override { app_.shutdown(nullptr); }

  IsolatedUserFolders folders_;
  App app_{{}, defaultBrand()};
  OperationTable table_;
  testing::FakeWindowContext window_;
};

TEST_F(AppBackupTest, BackupThroughTheSaveDialogAndRestoreThroughTheOpenDialog) {
  // Before startup there is no window to show a dialog, so the call fails with a message.
  EXPECT_EQ(app_.CreateBackup("{}").error().message, "desktop window is not ready");
  app_.startup(&window_);
  // The stores are open and in use when the backup and the restore run.
  ASSERT_TRUE(app_.customerDatabase().ok());
  const std::string before = testing::storeFingerprint(data());

  // The chosen name has no extension; the backup is written with one added, so "mine" becomes
  // "mine.zip".
  window_.savePath = (folders_.root() / "mine").string();
  auto saved = app_.CreateBackup(R"({"tarnwick-box:memos:v1":"[1]"})");
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(saved->path, (folders_.root() / "mine.zip").string());
  EXPECT_TRUE(window_.lastSaveDialog->defaultFilename.starts_with("塔文盒子备份-"));
  EXPECT_TRUE(window_.lastSaveDialog->defaultFilename.ends_with(".zip"));
  EXPECT_TRUE(verifyBackupInPlace(saved->path, "tarnwick").ok());
  EXPECT_EQ(app_.CreateBackup("[not an object]").error().message, "interface keys must be a JSON object");
  // An empty path is a cancelled dialog. It counts as success with an empty path, not as an error.
  window_.savePath = "";
  EXPECT_EQ(app_.CreateBackup("{}")->path, "");

  // Changed after the backup, then restored from it.
  CustomerRecord later;
  // Saved after the backup, so this company has to be gone once the restore is done.
  later.company = "Later Ltd";
  ASSERT_TRUE((*app_.customerDatabase())->saveContact(later).ok());
  // Choosing nothing cancels the restore: the call succeeds and reports restored as false.
  window_.chosen = {};
  EXPECT_FALSE(app_.RestoreBackup("{}")->restored);
  window_.chosen = {saved->path};
  // The "[2]" keys passed here belong to the data about to be replaced and go into its snapshot.
  // The "[1]" keys stored in the backup are the ones handed back afterwards.
  auto restored = app_.RestoreBackup(R"({"tarnwick-box:memos:v1":"[2]"})");
  ASSERT_TRUE(restored.ok()) << restored.error().message;
  EXPECT_TRUE(restored->restored);
  EXPECT_EQ(testing::storeFingerprint(data()), before);
  // The reopened store sees the restored data.
  auto customers = (*app_.customerDatabase())->list();
  ASSERT_TRUE(customers.ok());
  for (const auto& c : *customers) EXPECT_NE(c.company, "Later Ltd");
  // The keys come back once.
  EXPECT_EQ(*app_.TakeRestoredInterfaceKeys(), R"({"tarnwick-box:memos:v1":"[1]"})");
  EXPECT_EQ(*app_.TakeRestoredInterfaceKeys(), "");

  // The replaced data, page keys of the moment included, is the newest snapshot.
  auto snapshots = app_.ListBackupSnapshots();
  ASSERT_TRUE(snapshots.ok());
  ASSERT_EQ(snapshots->size(), 1u);
  EXPECT_EQ((*snapshots)[0].id, restored->snapshotId);
  // Going back to the snapshot reverses the swap, so now the "[2]" keys are handed out.
  auto back = app_.RestoreBackupSnapshot(restored->snapshotId, "{}");
  ASSERT_TRUE(back.ok()) << back.error().message;
  EXPECT_EQ(*app_.TakeRestoredInterfaceKeys(), R"({"tarnwick-box:memos:v1":"[2]"})");
  EXPECT_EQ(app_.RestoreBackupSnapshot("snapshot-x.zip", "{}").error().message, "snapshot not found");
  // A finished run clears the active flag but keeps the name of its last phase.
  EXPECT_FALSE(app_.GetBackupProgress().active);
  EXPECT_EQ(app_.GetBackupProgress().phase, "restore");
}

TEST_F(AppBackupTest, RestoreIsRefusedWhileAnotherProcessHoldsTheDataAndChangesNothing) {
  app_.startup(&window_);
  window_.savePath = (folders_.root() / "b.zip").string();
  ASSERT_TRUE(app_.CreateBackup("{}").ok());
  // Taken after the backup, so whatever the backup itself wrote in the folder does not count as a
  // change.
  const std::string before = testing::treeDigest(data());
  // A second shared lock taken here plays the other process. It is granted because shared locks go
  // together; it is the restore that must be refused.
  auto other = TenantProcessLock::shared(data());
  ASSERT_TRUE(other.ok());
  window_.chosen = {window_.savePath};
  auto refused = app_.RestoreBackup("{}");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, kOtherProcessesRunning);
  EXPECT_EQ(testing::treeDigest(data()), before);
  // This process still holds its shared lock: a third process cannot restore either.
  EXPECT_FALSE(TenantProcessLock::exclusive(data()).ok());
}

TEST_F(AppBackupTest, ServeModeDownloadsABackupOnceAndRefusesRestoring) {
  const framework::AssetTree noAssets;
  const std::string token = "backup-token-0123456789abcdef";
  // The router shares the application's download list: preparing a backup yields an id there, and
  // /download/ followed by that id fetches the file. No window is started in this test.
  const serve::ServeRouter router(table_, noAssets, token, 4321, &app_.downloads());
  auto post = [&](std::string_view path, std::string_view body, std::string_view auth) {
    std::string authorization = "Bearer " + std::string(auth);
    return router.respond({"POST", path, path, "127.0.0.1:4321", authorization, body});
  };
  serve::RoutedResponse prepared = post("/api/PrepareBackupDownload", R"(["{}"])", token);
  ASSERT_EQ(prepared.status, 200) << prepared.body;
  Json answer = parseJsonStrict(prepared.body).value();
  const std::string id = answer["downloadId"];
  EXPECT_TRUE(std::string(answer["fileName"]).starts_with("塔文盒子备份-"));

  // A wrong token is refused without using up the id, since the next request with the right token
  // still gets the file.
  EXPECT_EQ(post("/download/" + id, "", "wrong-token").status, 401);
  serve::RoutedResponse file = post("/download/" + id, "", token);
  ASSERT_EQ(file.status, 200) << file.body;
  ASSERT_TRUE(file.fileBody.has_value());
  EXPECT_EQ(file.contentType, "application/zip");
  // The response carries the path of a file on disk rather than its bytes, so the zip can be
  // verified where it lies.
  EXPECT_TRUE(verifyBackupInPlace(*file.fileBody, "tarnwick").ok());
  bool disposition = false;
  for (const auto& [name, value] : file.headers) {
    // The name is percent-encoded UTF-8; %E5%A1%94 is 塔, the first character of the file name.
    if (name == "Content-Disposition") disposition = value.starts_with("attachment; filename*=UTF-8''%E5%A1%94");
  }
  EXPECT_TRUE(disposition);
  fs::remove(*file.fileBody);
  EXPECT_EQ(post("/download/" + id, "", token).status, 404);
  // This request has no token either, yet the answer is 405 and not 401: the method is judged
  // first.
  EXPECT_EQ(router.respond({"GET", "/download/x", "/download/x", "127.0.0.1:4321", std::nullopt, ""}).status, 405);

  // Even with the right token these answer 404, so a browser can neither replace the data nor ask
  // for a desktop dialog.
  for (const char* operation : {"/api/RestoreBackup", "/api/RestoreBackupSnapshot", "/api/CreateBackup"}) {
    EXPECT_EQ(post(operation, R"(["{}"])", token).status, 404) << operation;
  }
}

}  // namespace
}  // namespace tb
