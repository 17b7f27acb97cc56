/*
 * Runs a PostgreSQL connection against a live test cluster, checking binary values in both
 * directions and what a snapshot transaction sees beside a plain one. Each test gets a database of
 * its own with one empty table, so fixed row ids cannot clash between tests. A second connection
 * to that database plays the other client where visibility matters.
 */
#include "team/pg_connection.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pg_test_cluster.h"
#include "support/crypto.h"
#include "team/pg_transaction.h"
#include "team/team_connect.h"

namespace tb {
namespace {

using testing::clusterSocketSetting;
using testing::PgTestCluster;

class PgConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_ = PgTestCluster::shared().createDatabase();
    PgTestCluster::shared().admin(database_, "CREATE TABLE blobs (id integer PRIMARY KEY, bytes bytea)");
    connection_.emplace(connect());
  }

  PgConnection connect() {
    auto connection = connectTeamServer(clusterSocketSetting(database_), {});
    EXPECT_TRUE(connection.ok()) << connection.error().message;
    return connection.ok() ? std::move(connection).value() : PgConnection(nullptr);
  }

  PgConnection& connection() { return *connection_; }

  std::string database_;
  // Empty until SetUp has created the database that connect() needs.
  std::optional<PgConnection> connection_;
};

// Bytes go to the server and come back exactly, NUL and high bytes included; no bytes are
// not NULL.
TEST_F(PgConnectionTest, BinaryParametersAndResultsKeepEveryByte) {
  std::string every;
  for (int i = 0; i < 256; ++i) every.push_back(static_cast<char>(i));
  // The lengths are given because a plain literal would end at its first NUL: "a\0b\xff" would
  // shrink from 4 bytes to 1. The last case is 3 << 20 = 3145728 bytes.
  const std::vector<std::string> cases = {std::string(), std::string(1, '\0'), std::string("a\0b\xff", 4), every,
                                          std::string(3 << 20, '\x9c')};
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto inserted = connection().queryWithBinary("INSERT INTO blobs (id, bytes) VALUES ($1, $2)",
                                                 {PgParameter(std::to_string(i)), PgBinaryParameter{cases[i]}});
    ASSERT_TRUE(inserted.ok()) << inserted.error().message;
    // The binary format covers every result column, so the length is cast to text to arrive as
    // digits rather than a raw integer.
    auto binary = connection().queryWithBinary("SELECT bytes, octet_length(bytes)::text, bytes IS NULL FROM blobs WHERE id = $1",
                                               {PgParameter(std::to_string(i))}, PgResultFormat::binary);
    ASSERT_TRUE(binary.ok()) << binary.error().message;
    EXPECT_EQ(binary->text(0, 0), cases[i]);
    EXPECT_EQ(binary->text(0, 1), std::to_string(cases[i].size()));
    auto text = connection().query("SELECT bytes IS NULL, encode(bytes, 'hex') FROM blobs WHERE id = $1",
                                   {std::to_string(i)});
    ASSERT_TRUE(text.ok()) << text.error().message;
    EXPECT_EQ(text->text(0, 0), "f");
    EXPECT_EQ(text->text(0, 1), lowerHex(cases[i]));
  }
  // Text parameters still refuse a NUL rather than cut the value short.
  auto refused = connection().queryWithBinary("SELECT $1::text", {PgParameter(std::string("a\0b", 3))});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "team statement parameter holds a NUL character");
}

// What another connection commits between two statements of a snapshot is not seen by the
// second one; a plain transaction sees it.
TEST_F(PgConnectionTest, ASnapshotSeesOneMomentAndWritesNothing) {
  PgConnection other = connect();
  for (bool snapshot : {true, false}) {
    SCOPED_TRACE(snapshot ? "snapshot" : "plain");
    // Removes the row 1 committed in the snapshot round, which would otherwise break the count of
    // 0 and the next insert of id 1.
    ASSERT_TRUE(connection().run("DELETE FROM blobs").ok());
    auto reading = snapshot ? PgTransaction::beginSnapshot(connection()) : PgTransaction::begin(connection());
    ASSERT_TRUE(reading.ok()) << reading.error().message;
    // PostgreSQL fixes a repeatable-read snapshot at the first query, not at BEGIN, so this count
    // must come before the other connection's insert.
    EXPECT_EQ(connection().query("SELECT count(*) FROM blobs")->text(0, 0), "0");
    ASSERT_TRUE(other.run("INSERT INTO blobs (id) VALUES (1)").ok());
    EXPECT_EQ(connection().query("SELECT count(*) FROM blobs")->text(0, 0), snapshot ? "0" : "1");
    // Id 2 avoids the row 1 already committed. The write comes last because its refusal aborts the
    // snapshot transaction.
    auto written = connection().query("INSERT INTO blobs (id) VALUES (2)");
    EXPECT_EQ(written.ok(), !snapshot);
    if (!written.ok()) {
      EXPECT_EQ(written.error().message, "cannot execute INSERT in a read-only transaction");
    }
  }
}

}  // namespace
}  // namespace tb
