#pragma once
// Connecting to the team's PostgreSQL server with a team setting: one bounded wait for the
// whole connection (every address a name resolves to included), the password from the
// caller or from the password file, and each failure cause with its own message.
// Thread safety: safe from any thread; the connection belongs to its caller.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.h"
#include "team/pg_connection.h"
#include "team/team_setting.h"

namespace tb {

inline constexpr std::chrono::milliseconds kTeamConnectTimeout{3000};
inline constexpr std::chrono::milliseconds kTeamStatementTimeout{30000};
inline constexpr int kOldestTeamServerVersion = 130000;  // PostgreSQL 13

struct TeamConnectOptions {
  // A password the caller found (the desktop keyring's, once it is read); empty: libpq
  // looks in passwordFile.
  std::string password;
  // libpq's password-file format; checked with checkTeamPasswordFile before use. Empty:
  // none.
  std::filesystem::path passwordFile;
  std::chrono::milliseconds connectTimeout = kTeamConnectTimeout;
  // The server cancels a statement running longer; zero: no limit.
  std::chrono::milliseconds statementTimeout = kTeamStatementTimeout;
  std::string applicationName = "tarnwick-box";
};

// Certificate authorities for a setting without sslrootcert: OpenSSL's default file, or the
// file its SSL_CERT_FILE variable names.
std::string systemCertificateAuthorities();

// Validates the setting and the password file, then connects. Errors: those of
// validateTeamSetting and checkTeamPasswordFile, those of classifyConnectFailure, and
// "团队服务器的 PostgreSQL 版本过旧（<major>），需要 13 或更新".
Result<PgConnection> connectTeamServer(const TeamSetting& setting, const TeamConnectOptions& options);

}  // namespace tb
