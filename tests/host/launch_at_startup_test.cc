/*
 * Switching automatic start on and off is tested here through the desktop entry file that carries
 * the setting. Most tests give newLaunchAtStartup a temporary config folder and a fixed program
 * path, call setEnabled, and then compare the file on disk with what enabled reads back, so the
 * file is the state under test. A table test feeds entry texts straight to autostartEntryActive.
 * The last test takes the path through App and an OperationTable, with JSON arguments and the
 * isolated user's config folder.
 */
#include "app/launch_at_startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/desktop_entry.h"
#include "platform/process_start.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::IsolatedUserFolders;
using testing::readText;
using testing::TempFolder;
using testing::writeText;

// A second brand beside defaultBrand(), so that two objects can share one config folder; its entry
// is expected as tarnwick-box-acme.desktop.
BrandConfig acme() {
  return {"acme", "阿克米盒子", "ACME BOX", "AC", "/brand-assets/acme-logo.png", "bright-blue", false, "stable"};
}

// The space in the folder name forces quotes around the Exec value, which the first test checks
// literally.
const fs::path kProgram = "/opt/My Box/tarnwick-box";

TEST(LaunchAtStartup, TheEntryIsWrittenAndRemovedInTheAutostartFolder) {
  TempFolder config;
  auto launch = newLaunchAtStartup(defaultBrand(), config.path(), kProgram);
  const fs::path entry = config.path() / "autostart" / "tarnwick-box.desktop";
  // Neither the autostart folder nor the entry exists yet; that reads as off, not as an error.
  EXPECT_EQ(launch->enabled().value(), false);

  ASSERT_TRUE(launch->setEnabled(true).ok());
  EXPECT_EQ(readText(entry), desktopEntryText(defaultBrand(), {kProgram}, DesktopEntryKind::autostart));
  // The comparison above would still pass if desktopEntryText quoted wrongly, so the quoted line
  // is also pinned as literal text.
  EXPECT_NE(readText(entry).find("Exec=\"/opt/My Box/tarnwick-box\"\n"), std::string::npos);
  EXPECT_EQ(fs::status(entry).permissions(), fs::perms(0644));
  EXPECT_EQ(launch->enabled().value(), true);
  EXPECT_FALSE(fs::exists(entry.string() + ".new"));

  ASSERT_TRUE(launch->setEnabled(false).ok());
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(launch->enabled().value(), false);
  EXPECT_TRUE(launch->setEnabled(false).ok()) << "removing a missing entry is no failure";
}

TEST(LaunchAtStartup, EachTenantHasItsOwnEntry) {
  TempFolder config;
  auto platform = newLaunchAtStartup(defaultBrand(), config.path(), kProgram);
  auto tenant = newLaunchAtStartup(acme(), config.path(), "/opt/acme/tarnwick-box-acme");
  // Both objects use the same folder, so the file name alone keeps the tenant's entry from
  // switching the platform's reading to on.
  ASSERT_TRUE(tenant->setEnabled(true).ok());
  EXPECT_TRUE(fs::exists(config.path() / "autostart" / "tarnwick-box-acme.desktop"));
  EXPECT_EQ(platform->enabled().value(), false);
  EXPECT_EQ(tenant->enabled().value(), true);
}

TEST(LaunchAtStartup, AnEntryTheDesktopSwitchedOffCountsAsOffUntilWrittenAgain) {
  TempFolder config;
  auto launch = newLaunchAtStartup(defaultBrand(), config.path(), kProgram);
  const fs::path entry = config.path() / "autostart" / "tarnwick-box.desktop";
  fs::create_directories(entry.parent_path());
  // The file exists but carries a switched-off key, so existence alone must not count as on;
  // setEnabled(true) then has to replace the file although one is already there.
  writeText(entry, "[Desktop Entry]\nType=Application\nExec=x\nX-GNOME-Autostart-enabled=false\n");
  EXPECT_EQ(launch->enabled().value(), false);
  ASSERT_TRUE(launch->setEnabled(true).ok());
  EXPECT_EQ(launch->enabled().value(), true);
}

TEST(LaunchAtStartup, FolderFailuresAreReported) {
  TempFolder config;
  auto launch = newLaunchAtStartup(defaultBrand(), config.path(), kProgram);
  // With a plain file in the folder's place, no entry can exist below it: reading gives off, while
  // writing has to fail.
  writeText(config.path() / "autostart", "a file where the folder belongs");
  EXPECT_EQ(launch->enabled().value(), false);
  Status written = launch->setEnabled(true);
  ASSERT_FALSE(written.ok());
  EXPECT_TRUE(written.error().message.starts_with("write autostart entry: ")) << written.error().message;

  fs::remove(config.path() / "autostart");
  // A folder with the entry's name exists but cannot be read as a file, so here enabled returns an
  // error instead of false.
  fs::create_directories(config.path() / "autostart" / "tarnwick-box.desktop");
  Result<bool> read = launch->enabled();
  ASSERT_FALSE(read.ok());
  EXPECT_TRUE(read.error().message.starts_with("read autostart entry: ")) << read.error().message;
}

// Empty text counts as active because only an explicit key switches an entry off. Spaces around
// the equals sign and a trailing carriage return are tolerated, and Hidden=true under the later
// Desktop Action group has no effect.
TEST(AutostartEntryActive, HiddenOrDisabledInTheMainGroupOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"[Desktop Entry]\nExec=x\n", true},
      {"[Desktop Entry]\nHidden=true\n", false},
      {"[Desktop Entry]\nHidden = true \r\n", false},
      {"[Desktop Entry]\nHidden=false\n", true},
      {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
      {"[Desktop Entry]\nExec=x\n[Desktop Action y]\nHidden=true\n", true},
      {"", true},
  };
  for (const auto& [text, active] : cases) EXPECT_EQ(autostartEntryActive(text), active) << text;
}

// The bound operations through the application object, in a private XDG_CONFIG_HOME: the
// entry starts the running program.
TEST(LaunchAtStartup, BoundOperationsUseTheUsersConfigFolder) {
  // Declared before app, so the private folders are in place when app is built and are still there
  // when it is destroyed.
  IsolatedUserFolders folders;
  App app({}, defaultBrand());
  OperationTable table;
  app.bindOperations(table);
  const auto call = [&](std::string_view name, std::string_view arguments) { return table.call(name, arguments); };
  EXPECT_EQ(call("GetDesktopIntegration", "[]").body, R"({"platform":"linux","launchAtStartup":false})");
  ASSERT_EQ(call("SetLaunchAtStartup", "[true]").status, CallResult::Outcome::ok);
  const std::string entry = readText(folders.config() / "autostart" / "tarnwick-box.desktop");
  EXPECT_NE(entry.find("Exec=" + runningExecutablePath().value().string() + "\n"), std::string::npos) << entry;
  EXPECT_EQ(call("GetDesktopIntegration", "[]").body, R"({"platform":"linux","launchAtStartup":true})");
  ASSERT_EQ(call("SetLaunchAtStartup", "[false]").status, CallResult::Outcome::ok);
  EXPECT_FALSE(fs::exists(folders.config() / "autostart" / "tarnwick-box.desktop"));
  // A number is not converted to a boolean; the call is refused for its arguments.
  EXPECT_EQ(call("SetLaunchAtStartup", "[1]").status, CallResult::Outcome::badArguments);
  // An entry that cannot be read counts as off; the platform is still named.
  fs::create_directories(folders.config() / "autostart" / "tarnwick-box.desktop");
  // enabled() itself returns an error for such a folder, as FolderFailuresAreReported shows; the
  // bound operation turns that into false.
  EXPECT_EQ(call("GetDesktopIntegration", "[]").body, R"({"platform":"linux","launchAtStartup":false})");
}

}  // namespace
}  // namespace tb
