/*
 * Checks where the team password file is looked for and which files are accepted there. The path
 * comes from PGPASSFILE if that is set, else from the home folder; the check then looks at the
 * kind of file and its permission bits.
 */
#include "team/team_password_file.h"

#include <gtest/gtest.h>

#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;

TEST(TeamPasswordFile, VariableWinsOverTheHomeFolder) {
  EXPECT_EQ(teamPasswordFilePath("/secure/team.pgpass", "/home/wang"), "/secure/team.pgpass");
  EXPECT_EQ(teamPasswordFilePath("", "/home/wang"), "/home/wang/.pgpass");
  // With neither value the path stays empty instead of becoming `/.pgpass` at the top of the file
  // system.
  EXPECT_EQ(teamPasswordFilePath("", ""), "");
  testing::ScopedEnvironment environment;
  environment.set("PGPASSFILE", "/secure/env.pgpass");
  EXPECT_EQ(defaultTeamPasswordFilePath(), "/secure/env.pgpass");
  environment.unset("PGPASSFILE");
  environment.set("HOME", "/home/li");
  EXPECT_EQ(defaultTeamPasswordFilePath(), "/home/li/.pgpass");
}

TEST(TeamPasswordFile, OnlyAPlainFileForItsOwnerIsAccepted) {
  testing::TempFolder folder;
  fs::path file = folder.path() / "pgpass";
  testing::writeText(file, "*:*:*:wang:secret\n");
  using fs::perms;
  // A single bit for the group or for others is enough to refuse the file, even the execute bit of
  // 0610.
  const struct {
    const char* name;
    perms bits;
    bool accepted;
  } cases[] = {
      {"0600", perms::owner_read | perms::owner_write, true},
      {"0400", perms::owner_read, true},
      {"0640", perms::owner_read | perms::owner_write | perms::group_read, false},
      {"0604", perms::owner_read | perms::owner_write | perms::others_read, false},
      {"0610", perms::owner_read | perms::owner_write | perms::group_exec, false},
      {"0666",
       perms::owner_read | perms::owner_write | perms::group_read | perms::group_write | perms::others_read |
           perms::others_write,
       false},
  };
  for (const auto& c : cases) {
    // Replaces the whole mode, so no bits carry over from the case before.
    fs::permissions(file, c.bits);
    auto checked = checkTeamPasswordFile(file);
    EXPECT_EQ(checked.ok(), c.accepted) << c.name;
    // error() is read only after a failure; a file accepted by mistake has already been reported
    // above.
    if (!c.accepted && !checked.ok()) {
      EXPECT_EQ(checked.error().message,
                "team password file " + file.string() + " must be readable only by its owner (chmod 600)")
          << c.name;
    }
  }
  // Having no password file is not an error for this check.
  EXPECT_TRUE(checkTeamPasswordFile(folder.path() / "absent").ok());
  auto notFile = checkTeamPasswordFile(folder.path());
  ASSERT_FALSE(notFile.ok());
  EXPECT_EQ(notFile.error().message, "team password file " + folder.path().string() + " is not a plain file");
}

}  // namespace
}  // namespace tb
