#pragma once
// A process's link to the team server for one tenant: a few connections, each on the
// tenant's schema, shared by the four record stores. A lost connection is dropped, with the
// idle ones (they most likely lost the same server), and a new one made on the next call;
// while the server stays unreachable, new attempts are spaced out (backoff up to
// kTeamReconnectBackoffMax), and calls inside the pause fail at once with the unreachable
// message, so nothing waits longer than one connection attempt.
//
// Writes run through write(): one transaction that also records a receipt. When the
// connection is lost before the commit was confirmed, the session waits until the server has
// finished with the old connection, then looks for the receipt: found, the save counts as
// committed; not found, it did not happen, and when the lost connection was an old one (say,
// from before a server restart) the write runs once more on a new connection. While the
// server is away meanwhile, the session asks again for up to the connection wait
// (TeamConnectOptions::connectTimeout); still away then, the write fails as unreachable
// without knowing whether it was saved.
// Thread safety: safe for concurrent use; each operation has a connection to itself.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/result.h"
#include "support/timestamps.h"
#include "team/pg_connection.h"
#include "team/team_connect.h"
#include "team/team_setting.h"

namespace tb {

inline constexpr std::chrono::milliseconds kTeamReconnectBackoffMin{100};
inline constexpr std::chrono::milliseconds kTeamReconnectBackoffMax{2000};

struct TeamSessionConfig {
  TeamSetting setting;
  TeamConnectOptions connect;
  std::string tenantCode;
  std::string programVersion;  // kept with each migration it runs
  std::size_t maxConnections = 4;
};

// What a write does inside its transaction. `receipt` is already recorded in the same
// transaction; `now` is the server's clock at the transaction's start.
struct TeamWriteContext {
  PgConnection& connection;
  SystemTime now;
  const std::string& seat;
};

class TeamSession {
 public:
  // Connects once and brings the tenant's schema up to date (prepareTeamSchema). Errors:
  // those of connectTeamServer and prepareTeamSchema.
  static Result<std::shared_ptr<TeamSession>> open(TeamSessionConfig config);
  ~TeamSession();
  TeamSession(const TeamSession&) = delete;
  TeamSession& operator=(const TeamSession&) = delete;

  const std::string& seat() const { return config_.setting.seat; }
  const TeamSessionConfig& config() const { return config_; }

  // Runs `work` on a connection of its own, outside any transaction unless it opens one. A
  // read that fails because an old connection was lost runs once more on a new one.
  Status read(const std::function<Status(PgConnection&)>& work);
  // Runs `work` in one transaction (READ COMMITTED) with a new receipt; see above. `work`
  // may be run twice (never after it committed), so it keeps its results in variables it
  // resets at its start. A failure of `work` rolls everything back.
  Status write(const std::function<Status(const TeamWriteContext&)>& work);

  // Closes every idle connection; later calls fail with "team session is closed".
  void close();

 private:
  struct Pooled;
  explicit TeamSession(TeamSessionConfig config) : config_(std::move(config)) {}
  // A connection for one operation: an idle one when there is one, else a new one (waiting
  // while maxConnections are busy). `reused` tells which.
  Result<PgConnection> take(bool& reused);
  void give(PgConnection connection);
  Result<PgConnection> connectNew();
  Status writeOnce(const std::function<Status(const TeamWriteContext&)>& work, bool& reused,
                   bool& uncertain, std::string& receipt, int& backendPid);
  Result<bool> receiptCommitted(const std::string& receipt, int backendPid);
  // The same, asked again while the server is unreachable, up to the connection wait.
  Result<bool> receiptCommittedOnceBack(const std::string& receipt, int backendPid);

  TeamSessionConfig config_;
  std::mutex mu_;
  std::condition_variable released_;
  std::vector<PgConnection> idle_;  // guarded by mu_
  std::size_t busy_ = 0;            // guarded by mu_
  bool closed_ = false;             // guarded by mu_
  // Backoff: no attempt before retryAt_ after a failed one.
  std::chrono::steady_clock::time_point retryAt_{};  // guarded by mu_
  std::chrono::milliseconds backoff_{0};              // guarded by mu_
};

// The server's clock at the start of the connection's transaction.
Result<SystemTime> teamServerNow(PgConnection& connection);

}  // namespace tb
