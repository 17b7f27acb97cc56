#pragma once
// The team store benchmark's PostgreSQL server: the team tests' throw-away cluster, set up
// the way a company's server runs by default (durable commits, Debian's memory and
// connection defaults) plus pg_stat_statements, which counts the statements every call
// sends so that the store's and bare libpq's can be compared.

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "team/pg_test_cluster.h"
#include "team/team_session.h"

#include "pg_bare.h"
#include "samples.h"

namespace bench {

using tb::testing::PgTestCluster;

inline constexpr const char* kBenchTenant = "bench";

// A failure of the cluster ends the benchmark (the cluster stops as the program exits).
inline void tuneServer(PgTestCluster& cluster) {
  for (const char* setting :
       {"ALTER SYSTEM SET fsync = on", "ALTER SYSTEM SET synchronous_commit = on",
        "ALTER SYSTEM SET full_page_writes = on", "ALTER SYSTEM SET shared_buffers = '128MB'",
        "ALTER SYSTEM SET max_connections = 100",
        "ALTER SYSTEM SET shared_preload_libraries = 'pg_stat_statements'"}) {
    cluster.admin("postgres", setting);
  }
  cluster.stop();
  cluster.start();
  must(cluster.running(), "restart the server with the benchmark's settings");
  cluster.admin("postgres", "CREATE EXTENSION IF NOT EXISTS pg_stat_statements");
}

inline std::string serverSetting(PgTestCluster& cluster, const char* name) {
  auto rows = cluster.admin("postgres", std::string("SHOW ") + name);
  return rows.empty() ? "?" : rows[0][0];
}

// Over TCP the address is 127.0.0.1 with a verified TLS connection, as a team reaches its
// server; over the socket without TLS.
inline PgAddress clusterAddress(PgTestCluster& cluster, const std::string& database, bool socket) {
  PgAddress address;
  address.host = socket ? cluster.socketFolder().string() : "127.0.0.1";
  address.port = cluster.port();
  address.dbname = database;
  address.user = "postgres";
  address.sslmode = socket ? "disable" : "verify-full";
  address.sslrootcert = socket ? "" : cluster.certificate().string();
  address.schema = kBenchTenant;
  return address;
}

inline std::shared_ptr<tb::TeamSession> openTeamSession(const PgAddress& address, const std::string& seat) {
  tb::TeamSessionConfig config;
  config.setting.host = address.host;
  config.setting.port = address.port;
  config.setting.dbname = address.dbname;
  config.setting.user = address.user;
  config.setting.sslmode = address.sslmode;
  config.setting.sslrootcert = address.sslrootcert;
  config.setting.seat = seat;
  config.tenantCode = kBenchTenant;
  config.programVersion = "benchmark";
  auto session = tb::TeamSession::open(config);
  mustOk(session, "open team session");
  return std::move(session).value();
}

// ---- The statements a call sends ---------------------------------------------------------

// Normalised statement text (constants as $n) and how often it ran; the server's time.
struct StatementUse {
  std::map<std::string, long> calls;
  long total = 0;
  double serverMs = 0;
};

inline void resetStatements(PgTestCluster& cluster) {
  cluster.admin("postgres", "SELECT pg_stat_statements_reset()");
}

// What ran in `database` since the last reset. The database name is one the cluster made
// (letters, digits, underscores), so it is spliced as the cluster's own admin SQL does.
inline StatementUse statementsIn(PgTestCluster& cluster, const std::string& database) {
  // The last statement's count lands as its answer leaves; a moment later it is there.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  StatementUse use;
  for (const auto& row : cluster.admin(
           "postgres",
           "SELECT query, calls, total_exec_time FROM pg_stat_statements WHERE dbid = "
           "(SELECT oid FROM pg_database WHERE datname = '" +
               database + "')")) {
    long calls = std::stol(row[1]);
    use.calls[row[0]] += calls;
    use.total += calls;
    use.serverMs += std::stod(row[2]);
  }
  return use;
}

inline std::string oneLine(std::string text, std::size_t most = 110) {
  for (char& c : text) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  return text.size() > most ? text.substr(0, most) + "..." : text;
}

// Runs `store` and `bare` `calls` times each and prints the statements a call sends, the
// server's time a call, and whether the two sent the very same statements as often.
template <class Store, class Bare>
void compareStatements(PgTestCluster& cluster, const std::string& database, const char* what, int calls,
                       Store store, Bare bare) {
  resetStatements(cluster);
  for (int i = 0; i < calls; ++i) store();
  StatementUse byStore = statementsIn(cluster, database);
  resetStatements(cluster);
  for (int i = 0; i < calls; ++i) bare();
  StatementUse byBare = statementsIn(cluster, database);
  std::printf("  statements a call, %s: store %.1f (server %.3f ms), bare libpq %.1f (server %.3f ms): %s\n",
              what, double(byStore.total) / calls, byStore.serverMs / calls, double(byBare.total) / calls,
              byBare.serverMs / calls, byStore.calls == byBare.calls ? "the same SQL" : "DIFFERENT SQL");
  for (const auto& [query, count] : byStore.calls) {
    auto other = byBare.calls.find(query);
    if (other == byBare.calls.end() || other->second != count)
      std::printf("    store only (%ld): %s\n", count, oneLine(query).c_str());
  }
  for (const auto& [query, count] : byBare.calls) {
    auto other = byStore.calls.find(query);
    if (other == byStore.calls.end() || other->second != count)
      std::printf("    bare only (%ld): %s\n", count, oneLine(query).c_str());
  }
}

}  // namespace bench
