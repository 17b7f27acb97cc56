#pragma once
// What the stores' contract tests share on the team side: a fresh database of the test
// cluster with sessions on it (one per seat, as programs on different desks open them), the
// administrator's look at the tenant's tables, and reading back the times a store wrote.

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <unistd.h>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pg_test_cluster.h"
#include "support/timestamps.h"
#include "team/team_session.h"

namespace tb::testing {

inline constexpr const char* kTeamTenant = "acme";
inline constexpr const char* kSeat = "王丽";
inline constexpr const char* kOtherSeat = "李雷";

// The two implementations of a store seam that each contract case runs against.
enum class Implementation { sqlite, postgresql };

inline std::string implementationName(const ::testing::TestParamInfo<Implementation>& info) {
  return info.param == Implementation::sqlite ? "Sqlite" : "PostgreSql";
}

using PgRowsText = std::vector<std::vector<std::string>>;

// A new database whose own collation is ICU's English ("a" before "B"), unlike byte order.
inline std::string createIcuDatabase() {
  static int made = 0;
  const std::string name = "icu_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
  PgTestCluster::shared().admin("postgres", "CREATE DATABASE " + name +
                                                " TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                                                "ICU_LOCALE 'en' LOCALE 'C'");
  return name;
}

class TeamTestDatabase {
 public:
  TeamTestDatabase() : name_(PgTestCluster::shared().createDatabase()) {}
  explicit TeamTestDatabase(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // A session of its own for `seat`; null (and a failed test) when it cannot be opened.
  std::shared_ptr<TeamSession> session(const std::string& seat = kSeat) {
    TeamSessionConfig config;
    config.setting = clusterSocketSetting(name_);
    config.setting.seat = seat;
    config.tenantCode = kTeamTenant;
    config.programVersion = "0.3.7";
    auto opened = TeamSession::open(config);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? std::move(opened).value() : nullptr;
  }

  // `sql` run by the administrator in the tenant's schema; the rows of its last statement.
  PgRowsText admin(const std::string& sql) {
    return PgTestCluster::shared().admin(name_, std::string("SET search_path TO ") + kTeamTenant + "; " + sql);
  }

  // What a call that writes nothing leaves as it was: the rows of `rowsSql` (an id and the
  // rest of the row as one text) and the number of save receipts.
  std::map<std::string, std::string> snapshot(const std::string& rowsSql) {
    std::map<std::string, std::string> out;
    for (const auto& row : admin(rowsSql)) out[row[0]] = row[1];
    out["save receipts"] = admin("SELECT count(*) FROM save_receipts")[0][0];
    return out;
  }

 private:
  std::string name_;
};

// `text` as an SQL string literal (standard strings: only the quote is doubled).
inline std::string sqlLiteral(std::string_view text) {
  std::string literal = "'";
  for (char c : text) {
    literal += c;
    if (c == '\'') literal += '\'';
  }
  return literal + "'";
}

// A time as the stores write it ("2026-08-01T10:00:00.12Z"); the epoch for other text.
inline SystemTime storedTime(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char zone = 0;
  int used = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                  &used) != 6) {
    return SystemTime{};
  }
  std::chrono::nanoseconds fraction{0};
  std::string_view rest = std::string_view(text).substr(static_cast<std::size_t>(used));
  if (rest.starts_with(".")) {
    std::string digits(rest.substr(1, rest.find('Z') - 1));
    long long value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    for (std::size_t i = digits.size(); i < 9; ++i) value *= 10;
    fraction = std::chrono::nanoseconds(value);
    rest = rest.substr(1 + digits.size());
  }
  zone = rest.empty() ? 0 : rest[0];
  if (zone != 'Z' || rest.size() != 1) return SystemTime{};
  using namespace std::chrono;
  return SystemTime{sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} +
                    seconds{second} + fraction};
}

}  // namespace tb::testing
