// Which password a team connection offers: the keyring's entry, else the password file; and
// the desktop keyring itself, asked through a private Secret Service (gnome-keyring on a
// session bus of its own).
#include "team/team_password_source.h"

#include <gtest/gtest.h>

#include <sstream>

#include "run_program.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::runProgram;

TeamSetting serverSetting() {
  TeamSetting setting;
  setting.host = "db.example.com";
  setting.port = 5432;
  setting.dbname = "trade";
  setting.user = "wangli";
  setting.seat = "王丽";
  return setting;
}

// A keyring that answers what it is told and remembers what it was asked.
class FakeKeyring final : public TeamKeyring {
 public:
  explicit FakeKeyring(Result<std::optional<std::string>> answer) : answer_(std::move(answer)) {}
  Result<std::optional<std::string>> lookUpPassword(const TeamSetting& setting) override {
    asked.push_back(setting.host + " " + std::to_string(setting.port) + " " + setting.dbname + " " + setting.user);
    return answer_;
  }
  std::vector<std::string> asked;

 private:
  Result<std::optional<std::string>> answer_;
};

TEST(TeamPasswordSource, TheKeyringsEntryWinsElseThePasswordFileIsUsed) {
  const fs::path file = "/home/wangli/.pgpass";
  struct Case {
    const char* name;
    Result<std::optional<std::string>> answer;
    std::string password;
    fs::path passwordFile;
    std::string failure;
  };
  const Case cases[] = {
      {"saved in the keyring", std::optional<std::string>("s3cret: 王"), "s3cret: 王", {}, ""},
      {"nothing saved there", std::optional<std::string>(), "", file, ""},
      {"an empty entry", std::optional<std::string>(""), "", file, ""},
      {"no keyring service", Error{"read team password from the keyring: no bus"}, "", file,
       "read team password from the keyring: no bus"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeKeyring keyring(c.answer);
    TeamPasswordChoice choice = chooseTeamPassword(serverSetting(), keyring, file);
    EXPECT_EQ(keyring.asked, std::vector<std::string>{"db.example.com 5432 trade wangli"});
    EXPECT_EQ(choice.keyringFailure, c.failure);
    TeamConnectOptions options;
    options.password = "stale";
    options.passwordFile = "/stale";
    applyTeamPassword(choice, options);
    EXPECT_EQ(options.password, c.password);
    EXPECT_EQ(options.passwordFile, c.passwordFile);
  }
}

// The probe's answers, run with a private session bus and keyring that holds one entry
// stored by secret-tool, as a user would store it.
std::vector<std::string> probeWithPrivateKeyring(const fs::path& home, const std::vector<std::string>& lookups,
                                                 std::string* diagnostics) {
  const fs::path script = home / "keyring.sh";
  testing::writeText(script, R"(set -e
export HOME="$1" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" XDG_RUNTIME_DIR="$1/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf '%s' 'unlock-for-test' | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null
printf '%s' 's3cret: with spaces 王' |
  secret-tool store --label='Tarnwick team' host db.example.com port 5432 dbname trade user wangli
shift
exec "$@"
)");
  std::vector<std::string> argv = {"timeout", "60", "dbus-run-session", "--", "sh", script.string(),
                                   home.string(), TARNWICK_TEAM_KEYRING_PROBE};
  argv.insert(argv.end(), lookups.begin(), lookups.end());
  testing::ProgramRun run = runProgram(argv, home);
  *diagnostics = "status " + std::to_string(run.status) + ": " + run.err;
  std::vector<std::string> lines;
  std::istringstream out(run.out);
  for (std::string line; std::getline(out, line);) lines.push_back(line);
  return lines;
}

TEST(TeamPasswordSource, DesktopKeyringFindsTheEntryOfExactlyThatServerAndRole) {
  testing::TempFolder home;
  std::string diagnostics;
  auto lines = probeWithPrivateKeyring(home.path(),
                                       {"db.example.com", "5432", "trade", "wangli",   // the entry
                                        "db.example.com", "5433", "trade", "wangli",   // other port
                                        "db.example.com", "5432", "trade", "zhangwei",  // other role
                                        "db.example.com", "5432", "other", "wangli",   // other database
                                        "db2.example.com", "5432", "trade", "wangli"},  // other host
                                       &diagnostics);
  EXPECT_EQ(lines, (std::vector<std::string>{"found:s3cret: with spaces 王", "none", "none", "none", "none"}))
      << diagnostics;
}

TEST(TeamPasswordSource, WithoutAKeyringServiceTheLookUpFailsAndSaysSo) {
  testing::TempFolder folder;
  testing::ScopedEnvironment environment;
  environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder.path() / "no-bus").string());
  environment.unset("DISPLAY");
  testing::ProgramRun run =
      runProgram({TARNWICK_TEAM_KEYRING_PROBE, "db.example.com", "5432", "trade", "wangli"}, folder.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("error:read team password from the keyring: ")) << run.out;
}

// A server or a service has no session at all: the keyring is not there to ask, which is no
// failure (the password file is used without a warning).
TEST(TeamPasswordSource, WithoutASessionThereIsNoKeyringToAsk) {
  testing::TempFolder folder;
  testing::ScopedEnvironment environment;
  environment.unset("DBUS_SESSION_BUS_ADDRESS");
  environment.unset("DISPLAY");
  environment.set("XDG_RUNTIME_DIR", folder.path().string());
  testing::ProgramRun run =
      runProgram({TARNWICK_TEAM_KEYRING_PROBE, "db.example.com", "5432", "trade", "wangli"}, folder.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "none\n") << run.err;
}

}  // namespace
}  // namespace tb
