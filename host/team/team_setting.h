#pragma once
// The team setting: which PostgreSQL server holds a team's shared records, and the seat name
// shown beside each change. Read from a JSON object whose keys follow libpq's connection
// keywords, plus "seat". The password is never part of it.
// Thread safety: pure functions.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

struct TeamSetting {
  std::string host;  // a host name, an address, or a Unix socket folder ("/...")
  int port = 5432;
  std::string dbname;
  std::string user;
  std::string sslmode = "verify-full";
  std::string sslrootcert;  // absolute path; empty: the system's certificate authorities
  std::string seat;         // e.g. "王丽"
  // The server cancels a statement running longer (milliseconds; 0: no limit). Named after
  // the server's own setting, as the other keys are after libpq's.
  std::int64_t statementTimeout = 30000;
};

inline constexpr std::string_view kDefaultTeamSslMode = "verify-full";
inline constexpr std::int64_t kMaxTeamStatementTimeout = 3600000;  // an hour

// Parses and validates the setting's JSON text. Keys: host, port (integer), dbname, user,
// sslmode, sslrootcert, seat, statement_timeout (integer); host, dbname, user and seat are required. Errors:
// "parse team setting: <cause>" for text that is no JSON object, a value of the wrong type
// or an unknown key ("parse team setting: unknown field <key>"); a fixed sentence for a
// password key and for each failed rule of validateTeamSetting.
Result<TeamSetting> parseTeamSetting(std::string_view text);

// Every rule a setting must meet, the first failure decides: required texts present and
// without white space at either end, one host, port 1 to 65535, statement_timeout 0 to
// kMaxTeamStatementTimeout, a libpq sslmode,
// sslrootcert absolute, and verify-full for a host that is not on this machine.
Status validateTeamSetting(const TeamSetting& setting);

// A Unix socket folder (starts with "/"), "localhost", an IPv4 address in 127.0.0.0/8
// written as four decimal numbers, or "::1". Any other spelling counts as remote, so that
// it needs a verified TLS connection.
bool isLocalTeamHost(std::string_view host);

// libpq's sslmode values.
bool isTeamSslMode(std::string_view mode);

}  // namespace tb
