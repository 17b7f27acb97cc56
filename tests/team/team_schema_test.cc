/*
 * Checks how prepareTeamSchema creates and upgrades a tenant's schema, using both the shipped
 * migrations and short lists made up here. Each test gets an empty database and one open
 * connection from the fixture, so the tenant "acme" can be reused freely. Calls go through that
 * connection, while most results are read back through the cluster's admin query, apart from the
 * session under test. Where nothing may change, a snapshot or a list of schemas is taken before
 * the call and compared afterwards.
 */
#include "team/team_schema.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pg_test_cluster.h"
#include "team/team_connect.h"
#include "team/team_errors.h"
#include "team/team_migrations.h"

namespace tb {
namespace {

using testing::clusterSocketSetting;
using testing::PgTestCluster;
using Rows = std::vector<std::vector<std::string>>;

// The program version and seat that are expected in the schema_version rows written during a
// migration.
const TeamSchemaWriter kWriter{"0.3.7", "王丽"};

class TeamSchemaTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so connection() can dereference
  // the optional without a check.
  void SetUp() override {
    database_ = PgTestCluster::shared().createDatabase();
    auto connection = connectTeamServer(clusterSocketSetting(database_), {});
    ASSERT_TRUE(connection.ok()) << connection.error().message;
    connection_.emplace(std::move(connection).value());
  }

  Rows admin(const std::string& sql) { return PgTestCluster::shared().admin(database_, sql); }

  // What a schema holds: its tables and every schema_version row.
  Rows snapshot(const std::string& schema) {
    Rows rows = admin("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + schema +
                      "' ORDER BY table_name");
    // to_regclass gives NULL for a missing table where a direct SELECT would raise an error, so a
    // schema without schema_version can still be captured. The inner double quotes let names with
    // hyphens through.
    Rows versions = admin("SELECT to_regclass('\"" + schema + "\".schema_version') IS NOT NULL");
    if (!versions.empty() && versions[0][0] == "t") {
      // applied_at is included so that a row written again with the same version would still show
      // up as a difference.
      for (auto& row : admin("SELECT version, applied_at, program_version, seat FROM \"" + schema +
                             "\".schema_version ORDER BY version")) {
        rows.push_back(row);
      }
    }
    return rows;
  }

  bool schemaExists(const std::string& schema) {
    return admin("SELECT count(*) FROM pg_namespace WHERE nspname = '" + schema + "'")[0][0] == "1";
  }

  PgConnection& connection() { return *connection_; }

  std::string database_;
  std::optional<PgConnection> connection_;
};

TEST_F(TeamSchemaTest, FreshTenantGetsItsSchemaAtTheProgramsVersion) {
  auto version = prepareTeamSchema(connection(), "acme", teamMigrations(), kWriter);
  ASSERT_TRUE(version.ok()) << version.error().message;
  // Migrations are numbered from 1 without gaps, so the version reached equals the length of the
  // list.
  EXPECT_EQ(*version, static_cast<int>(teamMigrations().size()));
  Rows rows = admin("SELECT version, program_version, seat FROM acme.schema_version ORDER BY version");
  ASSERT_EQ(rows.size(), teamMigrations().size());
  EXPECT_EQ(rows[0], (std::vector<std::string>{"1", "0.3.7", "王丽"}));
  // The connection keeps working in the tenant's schema.
  auto schema = connection().query("SELECT current_schema()");
  ASSERT_TRUE(schema.ok()) << schema.error().message;
  EXPECT_EQ(schema->text(0, 0), "acme");
}

TEST_F(TeamSchemaTest, PreparingAgainChangesNothing) {
  ASSERT_TRUE(prepareTeamSchema(connection(), "acme", teamMigrations(), kWriter).ok());
  Rows before = snapshot("acme");
  // A different program version and seat are passed on purpose: had any row been rewritten, the
  // snapshot would show them.
  auto again = prepareTeamSchema(connection(), "acme", teamMigrations(), {"0.4.0", "李雷"});
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(snapshot("acme"), before);
}

TEST_F(TeamSchemaTest, MissingMigrationsRunInOrderAndAFailureUndoesAllOfThem) {
  const TeamMigration first = teamMigrations()[0];
  // The first two migrations are valid and the third refers to a table that does not exist, so the
  // failure comes after real work has been done.
  const std::array<TeamMigration, 3> failing = {
      {first, {2, "CREATE TABLE two (x integer)"}, {3, "CREATE TABLE three (y integer REFERENCES nosuch)"}}};
  auto failed = prepareTeamSchema(connection(), "acme", failing, kWriter);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "prepare team schema: migration 3: relation \"nosuch\" does not exist");
  // Even the schema is gone, so its creation has to be in the same transaction as the migrations.
  EXPECT_FALSE(schemaExists("acme"));

  const std::array<TeamMigration, 2> two = {{first, {2, "CREATE TABLE two (x integer)"}}};
  auto version = prepareTeamSchema(connection(), "acme", two, kWriter);
  ASSERT_TRUE(version.ok()) << version.error().message;
  EXPECT_EQ(*version, 2);

  // Migration 2 is listed again although it has already run. Running it twice would fail, because
  // table two exists, so success means that only migration 3 was applied.
  const std::array<TeamMigration, 3> three = {
      {first, two[1], {3, "CREATE TABLE three (y integer); INSERT INTO two VALUES (7)"}}};
  version = prepareTeamSchema(connection(), "acme", three, {"0.3.8", "李雷"});
  ASSERT_TRUE(version.ok()) << version.error().message;
  EXPECT_EQ(*version, 3);
  // Rows 1 and 2 keep the version of the program that applied them; only row 3 carries 0.3.8.
  EXPECT_EQ(admin("SELECT version, program_version FROM acme.schema_version ORDER BY version"),
            (Rows{{"1", "0.3.7"}, {"2", "0.3.7"}, {"3", "0.3.8"}}));
  EXPECT_EQ(admin("SELECT x FROM acme.two"), (Rows{{"7"}}));
}

TEST_F(TeamSchemaTest, SchemaOfANewerProgramIsRefusedAndLeftAsItWas) {
  ASSERT_TRUE(prepareTeamSchema(connection(), "acme", teamMigrations(), kWriter).ok());
  // Any number above the list's length will do; with 3 migrations this would be 9. The gap shows
  // that the highest row counts, not the number of rows.
  const int newer = static_cast<int>(teamMigrations().size()) + 6;
  admin("INSERT INTO acme.schema_version (version, program_version, seat) VALUES (" + std::to_string(newer) +
        ", '1.2.0', '李雷')");
  admin("CREATE TABLE acme.made_by_newer (z integer)");
  // A fresh connection, as a program starting up has.
  auto fresh = connectTeamServer(clusterSocketSetting(database_), {});
  ASSERT_TRUE(fresh.ok()) << fresh.error().message;
  Rows before = snapshot("acme");

  auto refused = prepareTeamSchema(*fresh, "acme", teamMigrations(), kWriter);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "团队数据的版本（" + std::to_string(newer) + "）比本程序支持的（" +
                                         std::to_string(teamMigrations().size()) +
                                         "）新，由程序 1.2.0 写入；请先升级本程序");
  EXPECT_EQ(snapshot("acme"), before);
  // A refusal must not move the session into the tenant's schema. The fixture's connection could
  // not show this, as it was already switched to acme by the first call.
  auto schema = fresh->query("SELECT current_schema()");
  ASSERT_TRUE(schema.ok());
  EXPECT_EQ(schema->text(0, 0), "public");
}

// One connection prepares all three tenants in turn, so each call has to leave the previous
// tenant's schema. The hyphens in the last code work only if the name is quoted in SQL.
TEST_F(TeamSchemaTest, EachTenantHasASchemaOfItsOwn) {
  for (const char* tenant : {"acme", "tarnwick", "east-trade-2"}) {
    auto version = prepareTeamSchema(connection(), tenant, teamMigrations(), {"0.3.7", tenant});
    ASSERT_TRUE(version.ok()) << tenant << ": " << version.error().message;
  }
  // Read back after all three are prepared, so a row that a later tenant wrote into an earlier
  // schema would be seen as a second seat.
  for (const char* tenant : {"acme", "tarnwick", "east-trade-2"}) {
    EXPECT_EQ(admin(std::string("SELECT DISTINCT seat FROM \"") + tenant + "\".schema_version"), (Rows{{tenant}}))
        << tenant;
  }
}

TEST_F(TeamSchemaTest, TenantCodesOutsideThePatternAreRefusedBeforeAnythingIsWritten) {
  Rows before = admin("SELECT nspname FROM pg_namespace ORDER BY nspname");
  // The 64-letter code is one over PostgreSQL's 63-byte limit for names, beyond which the server
  // would cut it and two tenants could share a schema. The 63-letter code at the end is accepted.
  for (std::string code :
       {std::string("Acme"), std::string(""), std::string("a_b"), std::string("pg_toast"),
        std::string("a\"; DROP SCHEMA public; --"), std::string("-acme"), std::string(64, 'a')}) {
    auto refused = prepareTeamSchema(connection(), code, teamMigrations(), kWriter);
    ASSERT_FALSE(refused.ok()) << code;
    EXPECT_EQ(refused.error().message, "invalid tenant code for team schema") << code;
  }
  EXPECT_EQ(admin("SELECT nspname FROM pg_namespace ORDER BY nspname"), before);
  EXPECT_TRUE(prepareTeamSchema(connection(), std::string(63, 'a'), teamMigrations(), kWriter).ok());
}

TEST_F(TeamSchemaTest, MigrationsOutOfOrderAreRefused) {
  // Version 3 directly after version 1 leaves a gap. The list is turned down as a whole, so not
  // even the valid first migration leaves a schema behind.
  const std::array<TeamMigration, 2> skipping = {{teamMigrations()[0], {3, "SELECT 1"}}};
  auto refused = prepareTeamSchema(connection(), "acme", skipping, kWriter);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "team migrations are out of order");
  EXPECT_FALSE(schemaExists("acme"));
}

TEST_F(TeamSchemaTest, ProgramsStartingTogetherMigrateOnce) {
  constexpr int kPrograms = 6;
  std::vector<PgConnection> connections;
  // Connections are opened up front on the main thread, so the ASSERT can end the test and the
  // threads start directly with the migration.
  for (int i = 0; i < kPrograms; ++i) {
    auto connection = connectTeamServer(clusterSocketSetting(database_), {});
    ASSERT_TRUE(connection.ok()) << connection.error().message;
    connections.push_back(std::move(connection).value());
  }
  // Sized before the threads start: each writes only its own element, so no lock is needed and the
  // vector never reallocates.
  std::vector<std::string> outcomes(kPrograms);
  std::vector<std::thread> programs;
  for (int i = 0; i < kPrograms; ++i) {
    programs.emplace_back([&, i] {
      auto version = prepareTeamSchema(connections[i], "acme", teamMigrations(), kWriter);
      outcomes[i] = version.ok() ? std::to_string(*version) : version.error().message;
    });
  }
  for (auto& program : programs) program.join();
  for (const auto& outcome : outcomes) EXPECT_EQ(outcome, std::to_string(teamMigrations().size()));
  // One row per migration shows that the programs that came later found the work done and did not
  // repeat it.
  EXPECT_EQ(admin("SELECT count(*) FROM acme.schema_version")[0][0], std::to_string(teamMigrations().size()));
}

TEST_F(TeamSchemaTest, UnreachableServerKeepsItsMessage) {
  // Stopped only after SetUp has connected, so the loss is met inside prepareTeamSchema. Its
  // message must come through without the "prepare team schema" prefix that a failing migration
  // gets.
  testing::StoppedCluster stopped;
  auto failed = prepareTeamSchema(connection(), "acme", teamMigrations(), kWriter);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, kTeamServerUnreachable);
}

}  // namespace
}  // namespace tb
