#include "team/team_connect.h"

#include <openssl/x509.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "support/errors.h"
#include "team/socket_wait.h"
#include "team/team_connect_failure.h"
#include "team/team_password_file.h"

namespace tb {

namespace {

using Clock = std::chrono::steady_clock;

void ignoreNotice(void*, const char*) {}

ConnectStage stageOf(ConnStatusType status) {
  switch (status) {
    case CONNECTION_STARTED:
    case CONNECTION_NEEDED:
    case CONNECTION_BAD:
      return ConnectStage::beforeServer;
    case CONNECTION_MADE:
    // The start-up packet went out and nothing came back yet: a server that hangs up now
    // (killed, or a proxy without a server behind it) never answered.
    case CONNECTION_AWAITING_RESPONSE:
      return ConnectStage::connected;
    case CONNECTION_SSL_STARTUP:
    case CONNECTION_GSS_STARTUP:
      return ConnectStage::encryption;
    default:
      return ConnectStage::answered;
  }
}

std::vector<std::pair<std::string, std::string>> connectKeywords(const TeamSetting& setting,
                                                                 const TeamConnectOptions& options) {
  auto seconds = std::chrono::ceil<std::chrono::seconds>(options.connectTimeout).count();
  std::vector<std::pair<std::string, std::string>> keywords = {
      {"host", setting.host},
      {"port", std::to_string(setting.port)},
      {"dbname", setting.dbname},
      {"user", setting.user},
      {"sslmode", setting.sslmode},
      {"sslrootcert", setting.sslrootcert.empty() ? systemCertificateAuthorities() : setting.sslrootcert},
      // libpq's own limit per address, never below its minimum of 2 s; the whole attempt is
      // bounded below.
      {"connect_timeout", std::to_string(std::max<long long>(2, seconds))},
      {"gssencmode", "disable"},
      {"client_encoding", "UTF8"},
      {"application_name", options.applicationName},
      // A server that vanished without closing the connection (a cable, a sleeping laptop) is
      // noticed within about half a minute instead of the system's two hours.
      {"keepalives", "1"},
      {"keepalives_idle", "10"},
      {"keepalives_interval", "5"},
      {"keepalives_count", "3"},
      {"tcp_user_timeout", "25000"},
      // Floating-point values are sent in their shortest exact form whatever the server's
      // own setting, so an amount reads back as the number that was saved.
      {"options", "-c statement_timeout=" + std::to_string(options.statementTimeout.count()) +
                      " -c extra_float_digits=3"},
  };
  if (!options.password.empty()) keywords.emplace_back("password", options.password);
  if (!options.passwordFile.empty()) keywords.emplace_back("passfile", options.passwordFile.string());
  return keywords;
}

ConnectFailure failureOf(PGconn* connection, ConnectStage stage, bool timedOut) {
  ConnectFailure failure;
  failure.stage = stage;
  failure.timedOut = timedOut;
  failure.needsPassword = connection != nullptr && PQconnectionNeedsPassword(connection) != 0;
  failure.message = connection != nullptr ? PQerrorMessage(connection) : "out of memory";
  return failure;
}

// Drives libpq's non-blocking connection until it is made, fails, or `deadline` passes.
Result<PgConnection> finishConnecting(PgConnection connection, const TeamSetting& setting,
                                      Clock::time_point deadline) {
  PGconn* raw = connection.handle();
  ConnectStage furthest = ConnectStage::beforeServer;
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  for (;;) {
    ConnStatusType status = PQstatus(raw);
    if (status == CONNECTION_OK) return connection;
    if (status == CONNECTION_BAD || polling == PGRES_POLLING_FAILED) {
      return classifyConnectFailure(failureOf(raw, furthest, false), setting);
    }
    furthest = std::max(furthest, stageOf(status));
    if (polling != PGRES_POLLING_OK) {
      SocketWait wait = waitForSocket(PQsocket(raw), polling == PGRES_POLLING_WRITING, deadline);
      if (wait == SocketWait::timedOut)
        return classifyConnectFailure(failureOf(raw, furthest, true), setting);
    }
    polling = PQconnectPoll(raw);
  }
}

}  // namespace

std::string systemCertificateAuthorities() {
  const char* variable = std::getenv(X509_get_default_cert_file_env());
  if (variable != nullptr && *variable != '\0') return variable;
  return X509_get_default_cert_file();
}

Result<PgConnection> connectTeamServer(const TeamSetting& setting, const TeamConnectOptions& options) {
  if (auto valid = validateTeamSetting(setting); !valid.ok()) return valid.error();
  if (!options.passwordFile.empty()) {
    if (auto checked = checkTeamPasswordFile(options.passwordFile); !checked.ok()) return checked.error();
  }
  auto deadline = Clock::now() + options.connectTimeout;
  auto keywords = connectKeywords(setting, options);
  std::vector<const char*> keys, values;
  for (const auto& [key, value] : keywords) {
    keys.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PgConnection connection(PQconnectStartParams(keys.data(), values.data(), 0));
  if (connection.handle() == nullptr) return errorf("连接团队服务器失败：%s", "out of memory");
  PQsetErrorVerbosity(connection.handle(), PQERRORS_VERBOSE);
  PQsetNoticeProcessor(connection.handle(), ignoreNotice, nullptr);
  auto connected = finishConnecting(std::move(connection), setting, deadline);
  if (!connected.ok()) return connected.error();
  int version = PQserverVersion(connected->handle());
  if (version < kOldestTeamServerVersion) {
    return errorf("团队服务器的 PostgreSQL 版本过旧（%d），需要 13 或更新", version / 10000);
  }
  return connected;
}

}  // namespace tb
