/*
 * Checks the parser of team settings: the defaults it fills in, the message for each refused text,
 * and which servers may do without full certificate verification. settingText() builds a valid
 * text into which a case splices the key it is about, so that key is the only thing out of place.
 * Texts that cannot be decoded are refused with the prefix `parse team setting: `, while values
 * that decode but break a rule get a message of their own. The last test holds isLocalTeamHost and
 * the parser to the same verdict for each host.
 */
#include "team/team_setting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

namespace tb {
namespace {

// A valid setting for `host` with `extra` keys spliced in (each ending in a comma).
std::string settingText(const std::string& host, const std::string& extra = "") {
  // Nothing is escaped, so a quote or backslash in `host` would break the JSON. With `"port":0,`
  // as `extra` the text begins `{"port":0,"host":`.
  return "{" + extra + R"("host":")" + host + R"(","dbname":"team","user":"wang","seat":"王丽"})";
}

TEST(TeamSetting, KeysAreReadAndMissingOnesTakeTheirDefaults) {
  const struct {
    const char* name;
    std::string text;
    // Cases that leave out the eighth value get the default of TeamSetting itself for
    // statementTimeout. They show that the parser keeps that default, not which number it is; the
    // case with every key sets it to 0, which is a valid value.
    TeamSetting expected;
  } cases[] = {
      {"minimal",
       settingText("db.example.com"),
       {"db.example.com", 5432, "team", "wang", "verify-full", "", "王丽"}},
      {"every key",
       R"({"host":"/run/postgresql","port":6543,"dbname":"trade","user":"li",
           "sslmode":"disable","sslrootcert":"/etc/team/root.crt","seat":"李雷","statement_timeout":0})",
       {"/run/postgresql", 6543, "trade", "li", "disable", "/etc/team/root.crt", "李雷", 0}},
      {"null keeps the default",
       settingText("localhost", R"("port":null,"sslmode":null,)"),
       {"localhost", 5432, "team", "wang", "verify-full", "", "王丽"}},
  };
  for (const auto& c : cases) {
    auto setting = parseTeamSetting(c.text);
    ASSERT_TRUE(setting.ok()) << c.name << ": " << setting.error().message;
    const TeamSetting& s = *setting;
    const TeamSetting& e = c.expected;
    // Compares field by field, so a new field of TeamSetting goes unchecked until it is added to
    // both ties.
    EXPECT_EQ(std::tie(s.host, s.port, s.dbname, s.user, s.sslmode, s.sslrootcert, s.seat, s.statementTimeout),
              std::tie(e.host, e.port, e.dbname, e.user, e.sslmode, e.sslrootcert, e.seat, e.statementTimeout))
        << c.name;
  }
}

TEST(TeamSetting, BadSettingsAreRefusedWithTheirReason) {
  // The numeric cases sit just outside the limits: 0 and 65536 for the port, -1 and 3600001 for
  // the timeout. Port 4294967297 is 2^32 + 1, which would turn into the valid port 1 if it were
  // cut to 32 bits before the range check.
  const struct {
    const char* name;
    // A null counts as an absent key, so a null `user` is reported as required, whereas an empty
    // `sslmode` is a value and is refused as unknown. The blank seat holds an ASCII space and an
    // ideographic one, so both count as white space.
    std::string text;
    // The key `password` has a message of its own that says where the password belongs, instead of
    // the one for unknown fields. The last three cases show that a private address is still
    // another machine, and that `require` and `verify-ca` are not enough for one.
    std::string error;
  } cases[] = {
      {"not JSON", "{host:", "parse team setting: "},
      {"an array", "[]", "parse team setting: cannot decode array into an object"},
      {"null", "null", "parse team setting: cannot decode null into an object"},
      {"trailing value", settingText("db.example.com") + "{}", "parse team setting: trailing JSON value"},
      {"unknown key", settingText("db.example.com", R"("hostaddr":"10.1.1.1",)"),
       "parse team setting: unknown field hostaddr"},
      {"misspelt key", settingText("db.example.com", R"("sslmod":"disable",)"),
       "parse team setting: unknown field sslmod"},
      {"password", settingText("db.example.com", R"("password":"secret",)"),
       "team setting must not hold the password: keep it in the keyring or the password file"},
      {"port as text", settingText("db.example.com", R"("port":"5432",)"),
       "parse team setting: cannot decode string into field port of type integer"},
      {"port with a fraction", settingText("db.example.com", R"("port":5432.5,)"),
       "parse team setting: cannot decode number into field port of type integer"},
      {"negative statement timeout", settingText("db.example.com", R"("statement_timeout":-1,)"),
       "team setting statement_timeout must be between 0 and 3600000 (milliseconds)"},
      {"statement timeout over an hour", settingText("db.example.com", R"("statement_timeout":3600001,)"),
       "team setting statement_timeout must be between 0 and 3600000 (milliseconds)"},
      {"statement timeout as text", settingText("db.example.com", R"("statement_timeout":"30s",)"),
       "parse team setting: cannot decode string into field statement_timeout of type integer"},
      {"port zero", settingText("db.example.com", R"("port":0,)"),
       "team setting port must be between 1 and 65535"},
      {"port too high", settingText("db.example.com", R"("port":65536,)"),
       "team setting port must be between 1 and 65535"},
      {"port far too high", settingText("db.example.com", R"("port":4294967297,)"),
       "team setting port must be between 1 and 65535"},
      {"seat as number", R"({"host":"db.example.com","dbname":"team","user":"wang","seat":7})",
       "parse team setting: cannot decode number into field seat of type string"},
      {"host missing", R"({"dbname":"team","user":"wang","seat":"王丽"})", "team setting host is required"},
      {"dbname missing", R"({"host":"db.example.com","user":"wang","seat":"王丽"})",
       "team setting dbname is required"},
      {"user null", R"({"host":"db.example.com","dbname":"team","user":null,"seat":"王丽"})",
       "team setting user is required"},
      {"seat blank", R"({"host":"db.example.com","dbname":"team","user":"wang","seat":" 　"})",
       "team setting seat is required"},
      {"host with a trailing space", settingText("db.example.com "),
       "team setting host has white space at either end"},
      {"two hosts", settingText("db1.example.com,db2.example.com"), "team setting host must name one server"},
      {"seat too long",
       R"({"host":"db.example.com","dbname":"team","user":"wang","seat":")" + std::string(65, 's') + "\"}",
       "team setting seat is too long"},
      {"unknown sslmode", settingText("db.example.com", R"("sslmode":"verify_full",)"),
       "team setting sslmode \"verify_full\" is not one of disable, allow, prefer, require, verify-ca, "
       "verify-full"},
      {"empty sslmode", settingText("localhost", R"("sslmode":"",)"),
       "team setting sslmode \"\" is not one of disable, allow, prefer, require, verify-ca, verify-full"},
      {"relative root certificate", settingText("db.example.com", R"("sslrootcert":"root.crt",)"),
       "team setting sslrootcert must be an absolute path"},
      {"remote without verification", settingText("db.example.com", R"("sslmode":"require",)"),
       "team server \"db.example.com\" is not on this machine: its sslmode must be verify-full"},
      {"private address without TLS", settingText("10.0.0.5", R"("sslmode":"disable",)"),
       "team server \"10.0.0.5\" is not on this machine: its sslmode must be verify-full"},
      {"certificate authority only", settingText("db.example.com", R"("sslmode":"verify-ca",)"),
       "team server \"db.example.com\" is not on this machine: its sslmode must be verify-full"},
  };
  for (const auto& c : cases) {
    auto setting = parseTeamSetting(c.text);
    // Stops the whole test at the first text that is wrongly accepted, since error() below needs a
    // failure.
    ASSERT_FALSE(setting.ok()) << c.name;
    EXPECT_TRUE(setting.error().message.starts_with(c.error)) << c.name << ": " << setting.error().message;
    // The case that is not JSON gives only the prefix, because the JSON parser's own wording
    // follows it; the others must match to the end.
    if (c.error != "parse team setting: ") {
      EXPECT_EQ(setting.error().message, c.error) << c.name;
    }
  }
}

TEST(TeamSetting, OnlyServersOnThisMachineMayGoWithoutVerifiedTls) {
  const struct {
    const char* host;
    bool local;
  } cases[] = {
      {"/var/run/postgresql", true},
      {"/tmp", true},
      {"localhost", true},
      {"LocalHost", true},
      {"127.0.0.1", true},
      {"127.255.0.254", true},
      {"::1", true},
      {"localhost.", false},
      {"127.1", false},
      {"0127.0.0.1", false},
      {"127.0.0.256", false},
      {"127.0.0.1.5", false},
      {"127.0.0.", false},
      {"128.0.0.1", false},
      {"::2", false},
      {"0:0:0:0:0:0:0:1", false},
      {"@abstract", false},
      {"db.localhost", false},
      {"2130706433", false},
      {"localhost:5432", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isLocalTeamHost(c.host), c.local) << c.host;
    // Without TLS the text is accepted exactly when the host is local.
    auto plain = parseTeamSetting(settingText(c.host, R"("sslmode":"disable",)"));
    EXPECT_EQ(plain.ok(), c.local) << c.host;
    // The default mode is verify-full, under which each of these hosts is accepted. A refusal
    // above is therefore due to the missing verification and not to the form of the host.
    auto verified = parseTeamSetting(settingText(c.host));
    EXPECT_TRUE(verified.ok()) << c.host << ": " << verified.error().message;
  }
}

}  // namespace
}  // namespace tb
