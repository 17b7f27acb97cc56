// The server set-up script against the throw-away cluster: the database and seats it makes
// work for the program's own sessions, every seat sharing the same tables, with names that
// need quoting taken literally.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run_program.h"
#include "host/test_folders.h"
#include "pg_test_cluster.h"
#include "team/team_connect.h"
#include "team/team_session.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::PgTestCluster;
using testing::ProgramRun;

// Runs the set-up script as a child process against the shared test cluster, then checks the
// outcome from two sides: by opening team sessions as the new seats, and by asking the server's
// catalogs as administrator. The fixture puts the script's command line together and gives both
// views. Roles and databases belong to the whole cluster and are not dropped afterwards, so each
// test needs names that no other test uses.
const std::string kScript = std::string(TARNWICK_SOURCE_DIR) + "/tools/team-server-setup.sh";

class TeamServerSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.set("PSQL", (cluster().programFolder() / "psql").string());
    // Nothing of the machine's own PostgreSQL settings.
    for (const char* name : {"PGHOST", "PGPORT", "PGUSER", "PGDATABASE", "PGPASSWORD", "PGSERVICE"})
      environment_.unset(name);
  }
  static PgTestCluster& cluster() { return PgTestCluster::shared(); }

  // Puts the interpreter and script path before the arguments and the administrator's connection
  // options after a "--": {"--apply", "db", "seat"} becomes bash, the script, --apply db seat --
  // -h and so on. With `superuser` false the script is told of no server at all, which suits runs
  // that only print SQL.
  ProgramRun script(std::vector<std::string> args, bool superuser = true) {
    args.insert(args.begin(), {"bash", kScript});
    if (superuser) {
      args.insert(args.end(), {"--", "-h", cluster().socketFolder().string(), "-p", std::to_string(cluster().port()),
                               "-U", "postgres", "-d", "postgres"});
    }
    return testing::runProgram(args, scratch_.path());
  }

  // A failed opening is recorded without ending the test and gives null, so the caller must check
  // the pointer before using it.
  std::shared_ptr<TeamSession> openAs(const std::string& database, const std::string& role) {
    TeamSessionConfig config;
    config.setting = testing::clusterSocketSetting(database, role);
    config.tenantCode = "acme";
    config.programVersion = "0.3.7";
    auto opened = TeamSession::open(config);
    EXPECT_TRUE(opened.ok()) << role << ": " << opened.error().message;
    return opened.ok() ? std::move(opened).value() : nullptr;
  }

  // Gives the first column of the first row, so no row and an empty value look alike. It asks the
  // "postgres" database, which is enough for cluster-wide catalogs such as pg_roles but does not
  // see another database's tables.
  std::string scalar(const std::string& sql) {
    auto rows = cluster().admin("postgres", sql);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
  }

  testing::TempFolder scratch_;
  testing::ScopedEnvironment environment_;
};

Status insertAs(TeamSession& session, const std::string& id) {
  return session.write([&](const TeamWriteContext& write) -> Status {
    auto rows = write.connection.query("INSERT INTO shared_probe (id, seat) VALUES ($1, $2)", {id, write.seat});
    return rows.ok() ? okStatus() : Status(rows.error());
  });
}

TEST_F(TeamServerSetupTest, SeatsItCreatesConnectAndShareTheSameTables) {
  const std::string database = "team \"db\" ';x";
  // Spliced unquoted into SQL, the single quote would end a literal, the double quote an
  // identifier, the semicolon the statement, and the dashes would comment out the rest.
  const std::string first = "setup_wangli", second = "Li 'Wei\" x; --";
  ProgramRun done = script({"--apply", database, first, second});
  ASSERT_EQ(done.status, 0) << done.err;

  // The first seat's session makes the tenant's schema; as the group, not as itself.
  auto wang = openAs(database, first);
  ASSERT_TRUE(wang);
  Status made = wang->read([](PgConnection& connection) {
    return connection.run("CREATE TABLE shared_probe (id text PRIMARY KEY, seat text NOT NULL)");
  });
  ASSERT_TRUE(made.ok()) << made.error().message;
  ASSERT_TRUE(insertAs(*wang, "from the first seat").ok());

  auto li = openAs(database, second);
  ASSERT_TRUE(li);
  Status written = insertAs(*li, "from the second seat");
  EXPECT_TRUE(written.ok()) << written.error().message;
  std::string seen;
  Status read = li->read([&](PgConnection& connection) -> Status {
    auto rows = connection.query("SELECT session_user || ' as ' || current_user || ': ' || count(*) FROM shared_probe");
    if (!rows.ok()) return rows.error();
    seen = rows->text(0, 0);
    return okStatus();
  });
  ASSERT_TRUE(read.ok()) << read.error().message;
  // session_user is the login role and current_user the role acted as, so this shows the seat
  // working as the group. The count of 2 is one row from each seat.
  EXPECT_EQ(seen, second + " as " + database + "_team: 2");
  // The two owners are the same role in two spellings: regrole's text form quotes the name and
  // doubles its inner quotes, while tableowner gives it raw.
  auto owners = cluster().admin(database, "SELECT nspowner::regrole::text, (SELECT tableowner FROM pg_tables "
                                          "WHERE tablename = 'shared_probe') FROM pg_namespace WHERE nspname = 'acme'");
  ASSERT_EQ(owners.size(), 1u);
  EXPECT_EQ(owners[0], (std::vector<std::string>{"\"team \"\"db\"\" ';x_team\"", database + "_team"}));

  // A role outside the group is kept out of the database.
  cluster().admin("postgres", "CREATE ROLE setup_outsider LOGIN");
  // PostgreSQL by default lets any login role connect to a new database, so this fails if that
  // default still stands.
  auto outsider = connectTeamServer(testing::clusterSocketSetting(database, "setup_outsider"), {});
  EXPECT_FALSE(outsider.ok());
  // Every name was taken literally: nothing else was dropped or made.
  EXPECT_EQ(scalar("SELECT count(*) FROM pg_roles WHERE rolname = 'postgres'"), "1");
}

TEST_F(TeamServerSetupTest, PrintedSqlAddsSeatsLaterWhenRunByHand) {
  const std::string database = "trade_later";
  ASSERT_EQ(script({"--apply", "--group", "setup_sales", database, "setup_zhangwei"}).status, 0);
  // Without --apply the SQL only comes out on standard output. This also covers the --group=name
  // spelling; the run above passes the name as a separate argument.
  ProgramRun printed = script({"--group=setup_sales", "--add-seats", database, "setup_chenjing"}, /*superuser=*/false);
  ASSERT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out.find("CREATE DATABASE"), std::string::npos) << printed.out;
  testing::writeText(scratch_.path() / "add.sql", printed.out);
  // ON_ERROR_STOP makes psql exit with a failure at the first bad statement; otherwise the status
  // checked below would be 0 even after errors. -X keeps a personal psqlrc out.
  ProgramRun ran = testing::runProgram(
      {(cluster().programFolder() / "psql").string(), "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h",
       cluster().socketFolder().string(), "-p", std::to_string(cluster().port()), "-U", "postgres", "-d", "postgres",
       "-f", (scratch_.path() / "add.sql").string()},
      scratch_.path());
  ASSERT_EQ(ran.status, 0) << ran.err;
  for (const char* seat : {"setup_zhangwei", "setup_chenjing"}) {
    auto session = openAs(database, seat);
    EXPECT_TRUE(session) << seat;
  }
  // Opening a session shows only that the seat can work; this shows it joined the group named by
  // the option.
  EXPECT_EQ(scalar("SELECT pg_has_role('setup_chenjing', 'setup_sales', 'MEMBER')"), "t");
}

TEST_F(TeamServerSetupTest, RefusesWhatItCannotSetUpAndChangesNothing) {
  // PostgreSQL cuts identifiers to 63 bytes, so 64 is the shortest length to refuse.
  const std::string longName(64, 'a');
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // part of what it says on standard error
  };
  // The seat that is too long follows a good one, so creating seats before checking them all would
  // leave seat_x behind for the last check to find.
  const Case cases[] = {
      {"no seat", {"--apply", "refused_db"}, "usage: "},
      {"unknown option", {"--aply", "refused_db", "seat_x"}, "unknown option --aply"},
      {"database name too long", {"--apply", longName, "seat_x"}, "longer than 63 bytes"},
      {"seat name too long", {"--apply", "refused_db", "seat_x", longName}, "longer than 63 bytes"},
      {"empty seat", {"--apply", "refused_db", ""}, "the seat name is empty"},
      {"seat named as the group", {"--apply", "refused_db", "refused_db_team"}, "has the group's name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = script(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // A refusal must print no partial SQL that could be run by hand.
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(scalar("SELECT count(*) FROM pg_database WHERE datname = 'refused_db'"), "0");
  EXPECT_EQ(scalar("SELECT count(*) FROM pg_roles WHERE rolname IN ('seat_x', 'refused_db_team')"), "0");
}

}  // namespace
}  // namespace tb
