/*
 * Checks how the team setting is found and loaded. teamSettingSource picks a path and marks
 * whether it was named on the command line, and loadTeamSetting reads and parses what it finds
 * there. That mark decides what a missing file means: for the tenant's own `team.json` the result
 * is ok but holds no value, while for a named file it is an error.
 */
#include "team/team_setting_file.h"

#include <gtest/gtest.h>

#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

// The mode `disable` is accepted here because the host is this machine.
const char* kSetting =
    R"({"host":"localhost","dbname":"team","user":"wang","sslmode":"disable","seat":"王丽"})";

TEST(TeamSettingFile, TheCommandLineFileWinsOverTheTenantsOwn) {
  testing::TempFolder folder;
  EXPECT_EQ(teamSettingSource(std::nullopt, folder.path()).path, folder.path() / "team.json");
  EXPECT_FALSE(teamSettingSource(std::nullopt, folder.path()).named);
  EXPECT_EQ(teamSettingSource("/etc/team/acme.json", folder.path()).path, "/etc/team/acme.json");
  EXPECT_TRUE(teamSettingSource("/etc/team/acme.json", folder.path()).named);
}

TEST(TeamSettingFile, NoTenantFileMeansDeskMode) {
  testing::TempFolder folder;
  auto setting = loadTeamSetting(teamSettingSource(std::nullopt, folder.path()));
  ASSERT_TRUE(setting.ok()) << setting.error().message;
  EXPECT_FALSE(setting->has_value());
}

TEST(TeamSettingFile, ReadsTheFileThatApplies) {
  testing::TempFolder folder;
  testing::writeText(folder.path() / "team.json", kSetting);
  fs::path named = folder.path() / "other.json";
  // The seat is two characters of three UTF-8 bytes each, so replacing 6 bytes swaps it whole and
  // leaves the JSON valid.
  testing::writeText(named, std::string(kSetting).replace(std::string(kSetting).find("王丽"), 6, "李雷"));
  // `team.json` exists in both passes, so the second one shows that the named file is read in its
  // place.
  for (auto [flag, seat] :
       {std::pair<std::optional<std::string>, std::string>{std::nullopt, "王丽"}, {named.string(), "李雷"}}) {
    auto setting = loadTeamSetting(teamSettingSource(flag, folder.path()));
    ASSERT_TRUE(setting.ok()) << setting.error().message;
    ASSERT_TRUE(setting->has_value());
    EXPECT_EQ((*setting)->seat, seat);
  }
}

TEST(TeamSettingFile, FailuresNameTheirCause) {
  testing::TempFolder folder;
  testing::writeText(folder.path() / "team.json", R"({"host":"localhost","passwrd":"x"})");
  fs::path missing = folder.path() / "missing.json";
  // The start of each message tells the stage that failed, reading or parsing. An empty flag is
  // not the same as no flag: it does not fall back to `team.json`, and the error comes from
  // loading, since choosing the source cannot fail. For a folder it is the read that is reported,
  // not the open.
  const struct {
    const char* name;
    TeamSettingSource source;
    std::string error;
  } cases[] = {
      {"named file missing",
       {missing, true},
       "read team setting: open " + missing.string() + ": no such file or directory"},
      {"empty flag", teamSettingSource(std::string(), folder.path()), "team setting path is empty"},
      {"a folder",
       {folder.path(), true},
       "read team setting: read " + folder.path().string() + ": is a directory"},
      {"bad tenant file", teamSettingSource(std::nullopt, folder.path()),
       "parse team setting: unknown field passwrd"},
  };
  for (const auto& c : cases) {
    auto setting = loadTeamSetting(c.source);
    ASSERT_FALSE(setting.ok()) << c.name;
    EXPECT_EQ(setting.error().message, c.error) << c.name;
  }
}

}  // namespace
}  // namespace tb
