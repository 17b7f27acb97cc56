// The choice of where the records live, made once at start: the desk, the team server of a
// setting, or, for a setting that cannot be used, stores that all answer why.
#include "app/team_startup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "framework/operation_table.h"
#include "team/team_desk_cache.h"
#include "team/team_errors.h"
#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::writeText;

// Writes team settings as files into a temporary folder, hands them to planTeamStartup and checks
// the plan that comes back: no value for the desk, a config for a usable setting, or a failure
// with its console line. The fixture's inputs() makes fresh inputs for each plan, but they all
// point at one keyring whose list of lookups grows through a test, so the order of the plans
// matters where that list is compared. The last two tests go past the plan: one applies it to an
// App and calls store operations, the other checks how teamDeskCacheFolder names its folders.
constexpr const char* kSetting =
    R"({"host":"/run/team-db","port":5433,"dbname":"trade","user":"wangli","sslmode":"disable","seat":"王丽"})";
// Host, port, dbname, user and seat all differ from kSetting, so a plan read from the wrong file
// shows at once. Its statement_timeout must come back as 5000 ms, while kSetting has none and gets
// kTeamStatementTimeout.
constexpr const char* kOtherSetting =
    R"({"host":"/run/other-db","port":5432,"dbname":"sales","user":"liwei","seat":"李伟","statement_timeout":5000})";
constexpr const char* kStoreOperations[] = {"ListCustomers", "ListProducts", "ListDocuments", "ListOrders"};

// Gives one fixed answer to each lookup and notes the user before answering, so a lookup that ends
// in an error is counted too.
class CountingKeyring final : public TeamKeyring {
 public:
  // The default answer is a success holding no password, which is not the same as an Error: the
  // first means nothing is stored, the second that the keyring could not be read.
  explicit CountingKeyring(Result<std::optional<std::string>> answer = std::optional<std::string>())
      : answer_(std::move(answer)) {}
  Result<std::optional<std::string>> lookUpPassword(const TeamSetting& setting) override {
    asked.push_back(setting.user);
    return answer_;
  }
  std::vector<std::string> asked;

 private:
  Result<std::optional<std::string>> answer_;
};

class TeamStartupTest : public ::testing::Test {
 protected:
  // The keyring is lent by pointer and must outlive the plan call. Neither the data folder nor
  // pgpass is created here; no test writes pgpass, only its path is compared.
  TeamStartupInputs inputs(std::optional<std::string> flag) {
    TeamStartupInputs made;
    made.teamFlag = std::move(flag);
    made.tenantCode = "acme";
    made.dataFolder = data();
    made.keyring = &keyring_;
    made.passwordFile = folder_.path() / "pgpass";
    made.programVersion = "0.3.7";
    return made;
  }
  fs::path data() const { return folder_.path() / "data"; }
  // team.json goes into the data folder, where a plan without a flag finds it; other names land
  // one level up and are reached only through the flag. The data folder is created in both cases.
  fs::path file(const std::string& name, const std::string& text) {
    fs::create_directories(folder_.path() / "data");
    fs::path path = name == "team.json" ? data() / name : folder_.path() / name;
    writeText(path, text);
    return path;
  }

  testing::TempFolder folder_;
  CountingKeyring keyring_;
};

TEST_F(TeamStartupTest, WithoutASettingTheDeskKeepsItsFilesAndTheKeyringIsNotAsked) {
  EXPECT_FALSE(planTeamStartup(inputs(std::nullopt)).has_value());
  TeamStartupInputs noFolder = inputs(std::nullopt);
  // Without a flag, an unknown data folder still means the desk. With a flag the same error is a
  // failure, as the "no tenant folder" case below expects.
  noFolder.dataFolder = Error{"locate user config directory: HOME is not set"};
  EXPECT_FALSE(planTeamStartup(noFolder).has_value());
  EXPECT_TRUE(keyring_.asked.empty());
}

TEST_F(TeamStartupTest, TheFlagsFileWinsOverTheTenantsOwn) {
  // Both files exist in all the cases, so the flagged ones prove precedence and not merely that
  // team.json was absent.
  fs::path own = file("team.json", kOtherSetting);
  fs::path named = file("named.json", kSetting);
  struct Case {
    const char* name;
    std::optional<std::string> flag;
    fs::path settingFile;
    std::string user, seat;
    std::chrono::milliseconds statementTimeout;
  };
  const Case cases[] = {
      {"the tenant's team.json", std::nullopt, own, "liwei", "李伟", std::chrono::milliseconds(5000)},
      {"--team=FILE", named.string(), named, "wangli", "王丽", kTeamStatementTimeout},
      {"--team=FILE relative to the working folder", fs::relative(named).string(), named, "wangli", "王丽",
       kTeamStatementTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto startup = planTeamStartup(inputs(c.flag));
    ASSERT_TRUE(startup.has_value());
    ASSERT_TRUE(startup->config.has_value()) << startup->failure.value_or(Error{}).message;
    // Checked apart from the next line, because equivalent() compares the files behind the paths
    // and would accept a relative spelling as well.
    EXPECT_TRUE(startup->settingFile.is_absolute()) << startup->settingFile;
    EXPECT_TRUE(fs::equivalent(startup->settingFile, c.settingFile));
    EXPECT_EQ(startup->config->setting.user, c.user);
    EXPECT_EQ(startup->config->setting.seat, c.seat);
    EXPECT_EQ(startup->config->connect.statementTimeout, c.statementTimeout);
    EXPECT_EQ(startup->config->tenantCode, "acme");
    EXPECT_EQ(startup->config->programVersion, "0.3.7");
    EXPECT_EQ(startup->deskCache, teamDeskCacheFolder(data(), startup->config->setting));
    EXPECT_TRUE(startup->consoleLines.empty());
  }
  // One lookup per plan, in case order. wangli appears twice because two cases name the same file,
  // and liwei is not asked for when the flag wins.
  EXPECT_EQ(keyring_.asked, (std::vector<std::string>{"liwei", "wangli", "wangli"}));
}

// A password from the keyring leaves the password file path empty; without one the path is passed
// on and the password stays empty. A keyring error does not stop the start: it acts like a missing
// entry and adds a console line.
TEST_F(TeamStartupTest, ThePasswordComesFromTheKeyringElseFromThePasswordFile) {
  fs::path named = file("named.json", kSetting);
  struct Case {
    const char* name;
    Result<std::optional<std::string>> answer;
    std::string password;
    bool passwordFile;
    std::vector<std::string> consoleLines;
  };
  const Case cases[] = {
      {"in the keyring", std::optional<std::string>("s3cret"), "s3cret", false, {}},
      {"not in the keyring", std::optional<std::string>(), "", true, {}},
      {"no keyring", Error{"read team password from the keyring: no session bus"}, "", true,
       {"Team keyring warning: read team password from the keyring: no session bus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingKeyring keyring(c.answer);
    TeamStartupInputs given = inputs(named.string());
    given.keyring = &keyring;
    auto startup = planTeamStartup(given);
    ASSERT_TRUE(startup && startup->config);
    EXPECT_EQ(startup->config->connect.password, c.password);
    EXPECT_EQ(startup->config->connect.passwordFile, c.passwordFile ? given.passwordFile : fs::path());
    EXPECT_EQ(startup->consoleLines, c.consoleLines);
  }
}

TEST_F(TeamStartupTest, ASettingThatCannotBeUsedNeverFallsBackToTheDesk) {
  fs::path broken = file("broken.json", R"({"hots":"db","port":5432})");
  fs::path missing = folder_.path() / "missing.json";
  struct Case {
    const char* name;
    std::optional<std::string> flag;
    // A valid team.json beside a bad flag shows that the plan does not fall back to the tenant's
    // own setting either.
    std::string ownFile;  // team.json's content, when there is one
    bool noDataFolder;
    std::string failure;  // the start of the message
  };
  const Case cases[] = {
      {"named file missing", missing.string(), "", false,
       "team setting " + missing.string() + ": read team setting: "},
      {"named file invalid", broken.string(), kOtherSetting, false,
       "team setting " + broken.string() + ": parse team setting: unknown field hots"},
      {"team.json invalid", std::nullopt, R"({"host":"db.example.com","dbname":"t","user":"u","seat":"s","sslmode":"disable"})", false,
       "team setting " + (data() / "team.json").string() + ": "},
      {"empty --team=", "", kOtherSetting, false, "team setting path is empty"},
      {"no tenant folder", broken.string(), "", true,
       "team setting " + broken.string() + ": locate user config directory: HOME is not set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case wrote. remove() just returns false when there is no such file,
    // as in the first round.
    fs::remove(data() / "team.json");
    if (!c.ownFile.empty()) file("team.json", c.ownFile);
    TeamStartupInputs given = inputs(c.flag);
    // The named file in this case is also invalid, yet the expected message is about the folder,
    // so that error has to be reported ahead of the parse error.
    if (c.noDataFolder) given.dataFolder = Error{"locate user config directory: HOME is not set"};
    auto startup = planTeamStartup(given);
    ASSERT_TRUE(startup.has_value());
    EXPECT_FALSE(startup->config.has_value());
    ASSERT_TRUE(startup->failure.has_value());
    EXPECT_TRUE(startup->failure->message.starts_with(c.failure)) << startup->failure->message;
    EXPECT_EQ(startup->consoleLines, std::vector<std::string>{"Team setting error: " + startup->failure->message});
  }
  // All the cases fail before a password is needed.
  EXPECT_TRUE(keyring_.asked.empty());
}

// The planned start put into the application object: every store answers through it.
TEST_F(TeamStartupTest, TheApplicationsStoresFollowThePlannedStart) {
  // Stands outside the loop so that the environment points at private folders for the whole life
  // of each App.
  testing::IsolatedUserFolders folders;
  fs::path broken = file("broken.json", R"({"hots":"db"})");
  // A setting whose server is not there: a socket folder nothing listens in.
  fs::create_directories(folder_.path() / "no-server");
  fs::path absent = file("absent.json", R"({"host":")" + (folder_.path() / "no-server").string() +
                                            R"(","dbname":"trade","user":"wangli","seat":"王丽"})");
  struct Case {
    const char* name;
    fs::path setting;
    // The stores answer with the bare failure message, without the "Team setting error: " that the
    // console line puts before it.
    std::string answer;
  };
  const Case cases[] = {
      {"setting that cannot be used", broken,
       "team setting " + broken.string() + ": parse team setting: unknown field hots"},
      {"team server not reachable", absent, std::string(kTeamServerUnreachable)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto startup = planTeamStartup(inputs(c.setting.string()));
    ASSERT_TRUE(startup.has_value());
    App app({}, defaultBrand());
    applyTeamStartup(*startup, app);
    EXPECT_TRUE(app.sharedStores());
    OperationTable table;
    app.bindOperations(table);
    // The second round checks that a store which has failed once gives the same answer again, just
    // as quickly.
    for (int round = 0; round < 2; ++round) {
      for (const char* operation : kStoreOperations) {
        auto started = std::chrono::steady_clock::now();
        CallResult result = table.call(operation, std::string_view("[]"));
        // Staying under the connect timeout shows that the call failed at once instead of waiting
        // the timeout out.
        EXPECT_LT(std::chrono::steady_clock::now() - started, kTeamConnectTimeout) << operation;
        EXPECT_EQ(result.status, CallResult::Outcome::failed) << operation;
        EXPECT_EQ(result.body, c.answer) << operation;
      }
    }
  }
}

TEST(TeamDeskCache, OneFolderPerServerDatabaseAndRoleInsideTheTenantsData) {
  const TeamSetting base =
      parseTeamSetting(R"({"host":"db.example.com","dbname":"trade","user":"wangli","seat":"王丽"})").value();
  const fs::path data = "/home/u/.config/TarnwickBox";
  fs::path folder = teamDeskCacheFolder(data, base);
  EXPECT_EQ(folder.parent_path(), data / "team-cache");
  EXPECT_EQ(folder.filename().string().size(), 16u);
  TeamSetting otherSeat = base;
  otherSeat.seat = "李伟";
  // The seat is not part of the folder's name, so changing it keeps the same cache.
  EXPECT_EQ(teamDeskCacheFolder(data, otherSeat), folder);
  // With base on port 5432, host and port run together read db.example.com5432 in both settings,
  // so a name made from unseparated fields would give two servers one folder.
  TeamSetting shifted = base;  // the same characters split differently
  shifted.host = "db.example.com5";
  shifted.port = 432;
  std::set<fs::path> folders = {folder, teamDeskCacheFolder(data, shifted)};
  // The unary plus turns each lambda into a plain function pointer; without it the braced list
  // would hold four unrelated types and not compile.
  for (auto change : {+[](TeamSetting& s) { s.host = "db2.example.com"; }, +[](TeamSetting& s) { s.port = 5433; },
                      +[](TeamSetting& s) { s.dbname = "trade2"; }, +[](TeamSetting& s) { s.user = "liwei"; }}) {
    TeamSetting changed = base;
    change(changed);
    folders.insert(teamDeskCacheFolder(data, changed));
  }
  // base, shifted and the four single changes make six; the set merges equal paths, so any
  // collision lowers the count.
  EXPECT_EQ(folders.size(), 6u);
}

}  // namespace
}  // namespace tb
