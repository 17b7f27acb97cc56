// The whole update with real processes: the running program checks and downloads from a
// loopback HTTPS server and applies; a copy of the real executable runs as the helper, waits
// for the starter, swaps the installed program and starts the new version, which either
// reports health or exits before it does (then the previous program is put back).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/process_start.h"
#include "support/crypto.h"
#include "update/update_process.h"
#include "update_server.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::IsolatedUserFolders;
using testing::readText;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

bool hasStagedCopy(const fs::path& install) {
  for (const auto& entry : fs::directory_iterator(install)) {
    if (entry.path().filename().string().starts_with(".tarnwick-box-update-")) return true;
  }
  return false;
}

struct EndToEnd : ::testing::Test {
  IsolatedUserFolders folders;
  fs::path install = folders.root() / "install";
  fs::path target = install / "tarnwick-box";
  fs::path backup = install / "tarnwick-box.previous";
  std::string program = readText(TARNWICK_EXECUTABLE);

  void SetUp() override {
    if (program.empty()) GTEST_SKIP() << "tarnwick-box is not built";
    fs::create_directories(install);
    std::ofstream(target, std::ios::binary) << program;
    fs::permissions(target, fs::perms::owner_all);
  }

  // Publishes `newVersion` as version `version`, checks, downloads and applies it with a
  // starter process that ends shortly after.
  void publishAndApply(const std::string& version, const std::string& newVersion) {
    testing::UpdateServer server;
    UpdateManifest m = testing::sampleManifest();
    m.version = version;
    m.downloadUrl = "https://updates.test/stable/" + version + "/tarnwick-box";
    m.size = static_cast<std::int64_t>(newVersion.size());
    m.sha256 = sha256Hex(newVersion);
    testing::serveText(server.routes(), "/stable/latest.json", testing::signedManifest(m));
    testing::serveText(server.routes(), "/stable/" + version + "/tarnwick-box", newVersion);
    server.start();
    UpdateService service = server.service(folders.root() / "cache");
    ASSERT_TRUE(service.check({}).ok());
    Result<UpdateReadyResult> ready = service.download({});
    ASSERT_TRUE(ready.ok()) << ready.error().message;

    Result<std::int64_t> starter = startProcess("/bin/sleep", {"0.3"}, {.workingDirectory = install, .detached = false});
    ASSERT_TRUE(starter.ok());
    Status applied = service.applyTo(target, *starter);
    ASSERT_TRUE(applied.ok()) << applied.error().message;
    EXPECT_TRUE(fs::exists(*updateEvent()));  // every window is told to close
    EXPECT_EQ(*waitForChild(*starter), "exit status 0");
  }
};

TEST_F(EndToEnd, TheNewVersionReportsHealthAndStaysInstalled) {
  // Stands in for the new version's interface calling MarkUpdateHealthy.
  const std::string newVersion =
      "#!/bin/sh\necho $$ > \"$0.pid\"\nprintf ok > \"${1#--update-health=}\"\nexec sleep 30\n";
  publishAndApply("0.4.0", newVersion);
  ASSERT_TRUE(waitUntil([&] { return fs::exists(target.string() + ".pid") && !fs::exists(backup); }, 30s));
  const std::string pid = readText(target.string() + ".pid");
  EXPECT_EQ(readText(target), newVersion);
  EXPECT_FALSE(hasStagedCopy(install));
  EXPECT_FALSE(fs::exists(*updateEvent()));  // reset before the new version started
  ASSERT_FALSE(pid.empty());
  ::kill(std::stoi(pid), SIGKILL);
}

TEST_F(EndToEnd, ANewVersionThatExitsEarlyIsReplacedByThePreviousOne) {
  const std::string newVersion = "#!/bin/sh\ntouch \"$0.ran\"\nexit 4\n";
  publishAndApply("0.4.1", newVersion);
  ASSERT_TRUE(waitUntil([&] { return !hasStagedCopy(install) && !fs::exists(backup) &&
                                     fs::exists(target.string() + ".ran") && readText(target) == program; },
                        30s));
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
}

}  // namespace
}  // namespace tb
