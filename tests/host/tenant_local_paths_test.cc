/*
 * Checks where a tenant's local files lie below the user's configuration folder and which tenant
 * codes are refused. The first test passes that folder as an argument and compares paths; the
 * others call defaultWebviewUserDataPath, which finds the folder through the environment and
 * creates directories. Those tests therefore run inside IsolatedUserFolders, which points the
 * environment at a temporary folder.
 */
#include "storage/tenant_local_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

#include "test_folders.h"

namespace tb {
namespace {

struct PathCase {
  const char* name;
  std::string configDir;
  std::string tenant;
  std::string data;     // expected data directory, or
  std::string webview;  // expected web view folder ("" for the default tenant)
  std::optional<std::string> error;
};

// The default tenant uses the TarnwickBox folder itself, and other tenants get tenants/<code>
// below it. A code may have up to 63 characters; capitals, separators and the reserved name are
// refused. A trailing separator on the configuration folder must not change the result.
TEST(TenantLocalPaths, DataWebviewAndWindowStatePaths) {
  const PathCase cases[] = {
      {"default tenant", "/home/u/.config", "tarnwick", "/home/u/.config/TarnwickBox", "",
       std::nullopt},
      {"acme", "/home/u/.config", "acme", "/home/u/.config/TarnwickBox/tenants/acme",
       "/home/u/.config/TarnwickBox/tenants/acme/webview", std::nullopt},
      {"trailing separator on the folder", "/cfg/", "acme-2", "/cfg/TarnwickBox/tenants/acme-2",
       "/cfg/TarnwickBox/tenants/acme-2/webview", std::nullopt},
      {"63-character code", "/cfg", std::string(63, 'z'),
       "/cfg/TarnwickBox/tenants/" + std::string(63, 'z'),
       "/cfg/TarnwickBox/tenants/" + std::string(63, 'z') + "/webview", std::nullopt},
      {"empty configuration folder", "", "acme", "", "", "user config directory is empty"},
      {"empty configuration folder, default tenant", "", "tarnwick", "", "",
       "user config directory is empty"},
      {"reserved product name", "/cfg", "tarnwick-box", "", "",
       "invalid tenant code for local data path"},
      {"parent escape", "/cfg", "../x", "", "", "invalid tenant code for local data path"},
      {"separator", "/cfg", "a/b", "", "", "invalid tenant code for local data path"},
      {"empty code", "/cfg", "", "", "", "invalid tenant code for local data path"},
      {"capital letter", "/cfg", "Acme", "", "", "invalid tenant code for local data path"},
      {"64-character code", "/cfg", std::string(64, 'z'), "", "",
       "invalid tenant code for local data path"},
  };
  for (const auto& c : cases) {
    auto data = tenantDataDirectory(c.configDir, c.tenant);
    auto state = windowStatePath(c.configDir, c.tenant);
    auto webview = webviewUserDataPath(c.configDir, c.tenant);
    if (c.error) {
      ASSERT_FALSE(data.ok()) << c.name;
      EXPECT_EQ(data.error().message, *c.error) << c.name;
      ASSERT_FALSE(state.ok()) << c.name;
      EXPECT_EQ(state.error().message, *c.error) << c.name;
      // The default tenant has no web view folder of its own, so its web view result is left open
      // when the configuration folder is empty.
      if (c.tenant != "tarnwick") {
        ASSERT_FALSE(webview.ok()) << c.name;
        EXPECT_EQ(webview.error().message, *c.error) << c.name;
      }
      // A failed result holds no path to compare.
      continue;
    }
    ASSERT_TRUE(data.ok() && state.ok() && webview.ok()) << c.name;
    EXPECT_EQ(data.value(), Path(c.data)) << c.name;
    EXPECT_EQ(state.value(), Path(c.data) / "window-state.json") << c.name;
    EXPECT_EQ(webview.value(), Path(c.webview)) << c.name;
  }
}

TEST(DefaultWebviewUserDataPath, CreatesThePrivateTenantFolder) {
  testing::IsolatedUserFolders folders;
  auto path = defaultWebviewUserDataPath("acme");
  ASSERT_TRUE(path.ok()) << path.error().message;
  EXPECT_EQ(path.value(), folders.config() / "TarnwickBox" / "tenants" / "acme" / "webview");
  // Climbs from the web view folder through acme and tenants to TarnwickBox and stops at the
  // configuration folder, so the path must lie below it. Each folder passed must be open to its
  // owner only, not just the innermost one.
  for (Path p = path.value(); p != folders.config(); p = p.parent_path()) {
    struct stat info {};
    ASSERT_EQ(stat(p.c_str(), &info), 0) << p;
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << p;
    // The mask removes the file type bits, which st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0700u) << p;
  }
  // A second start finds the folder in place.
  auto again = defaultWebviewUserDataPath("acme");
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(again.value(), path.value());
}

// An empty path is a success here and means that no separate folder applies; the configuration
// folder must then stay empty.
TEST(DefaultWebviewUserDataPath, DefaultTenantCreatesNothing) {
  testing::IsolatedUserFolders folders;
  auto path = defaultWebviewUserDataPath("tarnwick");
  ASSERT_TRUE(path.ok());
  EXPECT_TRUE(path.value().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folders.config()));
}

TEST(DefaultWebviewUserDataPath, Failures) {
  struct Case {
    const char* name;
    std::string configHome;  // relative to the isolated root unless it starts with "!"
    std::string tenant;
    std::string messagePrefix;
  };
  const Case cases[] = {
      {"relative XDG_CONFIG_HOME", "!relative/config", "acme",
       "locate user config directory: path in $XDG_CONFIG_HOME is relative"},
      {"invalid tenant code", "config", "tarnwick-box", "invalid tenant code for local data path"},
      {"configuration folder is a file", "blocker", "acme", "create tenant WebView directory: "},
  };
  for (const auto& c : cases) {
    // Made anew for each row, so the environment is restored and the folder removed before the
    // next one.
    testing::IsolatedUserFolders folders;
    // A regular file; used as the configuration folder in the last row, it makes creating
    // directories below it fail.
    std::ofstream(folders.root() / "blocker") << "x";
    std::string configHome =
        c.configHome.starts_with("!") ? c.configHome.substr(1) : (folders.root() / c.configHome).string();
    // Set through the scoped environment, so the destructor of folders restores the earlier value.
    folders.environment().set("XDG_CONFIG_HOME", configHome);
    auto path = defaultWebviewUserDataPath(c.tenant);
    ASSERT_FALSE(path.ok()) << c.name;
    EXPECT_TRUE(path.error().message.starts_with(c.messagePrefix)) << c.name << ": " << path.error().message;
    // Matters for the last row, whose expected prefix is this very text: a cause must follow it.
    // The messages of the other rows are longer anyway.
    EXPECT_GT(path.error().message.size(), std::string_view("create tenant WebView directory: ").size())
        << c.name;
  }
}

}  // namespace
}  // namespace tb
