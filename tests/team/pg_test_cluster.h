#pragma once
// A throw-away PostgreSQL cluster for the team tests: made with initdb in a fresh temporary
// folder, started with pg_ctl, listening on a Unix socket in that folder and on 127.0.0.1 (TLS
// only, with a self-signed certificate made for the run), never on the default socket or
// port. When the tests run as root the cluster belongs to the "postgres" user (the server
// refuses to run as root). One cluster serves every test of a run; each test makes its own
// database. It is stopped by its postmaster's pid when the run ends, also after a failed
// test or a fatal signal; a run that was killed outright leaves its folder, which the next
// run sweeps (only folders of this harness whose test process is gone). The team store
// benchmark starts its cluster the same way.

#include <filesystem>
#include <string>
#include <vector>

#include "team/team_setting.h"

namespace tb::testing {

class PgTestCluster {
 public:
  // The run's cluster, started on first use. While the last start failed, every call reports
  // the reason (see startError() and reportClusterFailure).
  static PgTestCluster& shared();
  ~PgTestCluster();
  PgTestCluster(const PgTestCluster&) = delete;
  PgTestCluster& operator=(const PgTestCluster&) = delete;

  bool running() const { return postmasterPid_ > 0; }
  const std::string& startError() const { return startError_; }

  const std::filesystem::path& socketFolder() const { return socketFolder_; }
  // The server's programs (initdb, pg_ctl, postgres, psql).
  const std::filesystem::path& programFolder() const { return binFolder_; }
  int port() const { return port_; }  // of the socket file and of 127.0.0.1
  // The server's certificate, for localhost and 127.0.0.1; self-signed, so also its root.
  const std::filesystem::path& certificate() const { return certificate_; }

  // A new, empty database for one test.
  std::string createDatabase();
  // A login role that must give `password` (members of password_users authenticate with
  // SCRAM over the socket and over TLS).
  void createPasswordRole(const std::string& role, const std::string& password);
  // Runs `sql` as the superuser in `database` and returns the rows as text (NULL as "");
  // a failure is reported (reportClusterFailure) and returns no rows.
  std::vector<std::vector<std::string>> admin(const std::string& database, const std::string& sql);

  // Stops the server (fast shutdown, by pid) and starts it again on the same folder and port.
  void stop();
  void start();
  // Ends the server as a crash would: SIGKILL to the postmaster and to every process it
  // started, by pid. start() recovers it (the server replays its log).
  void kill();
  // The file of the Unix socket the server listens on (gone while it is stopped).
  std::filesystem::path socketFile() const;

 private:
  PgTestCluster() = default;
  void create();
  std::filesystem::path root_, dataFolder_, socketFolder_, certificate_, binFolder_;
  int port_ = 0;
  long postmasterPid_ = 0;
  int databases_ = 0;
  std::string startError_;
};

// How the cluster reports a failed start or a failed admin statement. The tests fail the
// calling test (pg_test_cluster_failure.cc); a program without gtest that uses the cluster,
// such as a benchmark, defines its own.
void reportClusterFailure(const std::string& message);

// A loopback port that nothing listened on a moment ago.
int unusedLoopbackPort();

// The setting for a database of the cluster over its Unix socket.
TeamSetting clusterSocketSetting(const std::string& database, const std::string& user = "postgres");

// The server stays stopped while the object lives.
class StoppedCluster {
 public:
  StoppedCluster() : cluster_(PgTestCluster::shared()) { cluster_.stop(); }
  ~StoppedCluster() { cluster_.start(); }
  StoppedCluster(const StoppedCluster&) = delete;
  StoppedCluster& operator=(const StoppedCluster&) = delete;

 private:
  PgTestCluster& cluster_;
};

}  // namespace tb::testing
