/*
 * Feeds connection failure texts in libpq's verbose form to lastSqlState and checks the
 * five-character SQLSTATE it returns. The code stands after the severity word, whose language does
 * not matter, and a text without a code gives an empty string.
 */
#include "team/team_connect_failure.h"

#include <gtest/gtest.h>

namespace tb {
namespace {

TEST(TeamConnectFailure, SqlStateIsReadFromVerboseMessagesInAnyLanguage) {
  // With two addresses tried, 57P03 comes first and 28000 second, so 28000 is expected. Other
  // numbers must not pass for a code: `port 5433` in the certificate case yields nothing.
  const struct {
    const char* message;
    const char* state;
  } cases[] = {
      {"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: FATAL:  3D000: database \"t\" does "
       "not "
       "exist\nLOCATION:  InitPostgres, postinit.c:885\n",
       "3D000"},
      {"connection to server at \"db\" (10.0.0.5), port 5432 failed: 致命错误:  28P01: 用户 \"wang\" "
       "Password 认证失败\n",
       "28P01"},
      // Every address tried adds its own failure; the last one speaks.
      {"connection to server at \"localhost\" (::1), port 5432 failed: FATAL:  57P03: the database system is "
       "starting up\nconnection to server at \"localhost\" (127.0.0.1), port 5432 failed: FATAL:  28000: "
       "role "
       "\"x\" does not exist\n",
       "28000"},
      {"connection to server on socket \"/tmp/x/.s.PGSQL.5432\" failed: No such file or directory\n\tIs the "
       "server "
       "running locally and accepting connections on that socket?\n",
       ""},
      {"connection to server at \"127.0.0.1\", port 5433 failed: SSL error: certificate verify failed\n", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(lastSqlState(c.message), c.state) << c.message;
}

}  // namespace
}  // namespace tb
