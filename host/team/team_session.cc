#include "team/team_session.h"

#include <algorithm>
#include <thread>

#include "support/errors.h"
#include "support/uuid.h"
#include "team/pg_transaction.h"
#include "team/team_errors.h"
#include "team/team_migrations.h"
#include "team/team_schema.h"

namespace tb {

namespace {

using Clock = std::chrono::steady_clock;

// How long a lost connection's server process may take to end before its receipt is read.
constexpr std::chrono::milliseconds kOldBackendWait{2000};
constexpr std::chrono::milliseconds kOldBackendPoll{20};

bool lost(const PgConnection& connection) {
  return connection.handle() == nullptr || PQstatus(connection.handle()) == CONNECTION_BAD;
}

Error sessionClosed() { return Error{"team session is closed"}; }

}  // namespace

Result<SystemTime> teamServerNow(PgConnection& connection) {
  // Whole microseconds since the epoch, the server's resolution, as an integer so that no
  // floating-point rounding moves it.
  auto rows = connection.query(
      "SELECT (extract(epoch FROM date_trunc('second', now()))::bigint * 1000000 + "
      "extract(microseconds FROM now())::bigint % 1000000)::text");
  if (!rows.ok()) return teamErrorIn("read team server time", rows.error());
  long long micros = std::stoll(rows->text(0, 0));
  return SystemTime(std::chrono::microseconds(micros));
}

Result<std::shared_ptr<TeamSession>> TeamSession::open(TeamSessionConfig config) {
  std::shared_ptr<TeamSession> session(new TeamSession(std::move(config)));
  session->config_.maxConnections = std::max<std::size_t>(1, session->config_.maxConnections);
  auto first = session->connectNew();
  if (!first.ok()) return first.error();
  session->give(std::move(first).value());
  return session;
}

TeamSession::~TeamSession() { close(); }

void TeamSession::close() {
  std::vector<PgConnection> idle;
  {
    std::lock_guard<std::mutex> lock(mu_);
    closed_ = true;
    idle.swap(idle_);
  }
  released_.notify_all();
}

Result<PgConnection> TeamSession::connectNew() {
  auto connection = connectTeamServer(config_.setting, config_.connect);
  if (!connection.ok()) return connection.error();
  auto prepared = prepareTeamSchema(*connection, config_.tenantCode, teamMigrations(),
                                    {config_.programVersion, config_.setting.seat});
  if (!prepared.ok()) return prepared.error();
  // Receipts only matter for a commit cut off moments ago.
  (void)connection->query("DELETE FROM save_receipts WHERE saved_at < now() - interval '7 days'");
  return std::move(connection).value();
}

Result<PgConnection> TeamSession::take(bool& reused) {
  {
    std::unique_lock<std::mutex> lock(mu_);
    released_.wait(lock, [&] { return closed_ || !idle_.empty() || busy_ < config_.maxConnections; });
    if (closed_) return sessionClosed();
    if (!idle_.empty()) {
      PgConnection connection = std::move(idle_.back());
      idle_.pop_back();
      ++busy_;
      reused = true;
      return connection;
    }
    if (Clock::now() < retryAt_) return teamServerUnreachable();
    ++busy_;
  }
  reused = false;
  auto made = connectNew();
  std::lock_guard<std::mutex> lock(mu_);
  if (!made.ok()) {
    --busy_;
    if (made.error().retryable) {
      backoff_ = backoff_.count() == 0 ? kTeamReconnectBackoffMin : std::min(backoff_ * 2, kTeamReconnectBackoffMax);
      retryAt_ = Clock::now() + backoff_;
    }
    released_.notify_one();
    return made.error();
  }
  backoff_ = std::chrono::milliseconds(0);
  retryAt_ = {};
  return made;
}

void TeamSession::give(PgConnection connection) {
  const bool wasLost = lost(connection);
  bool keep = !wasLost && PQtransactionStatus(connection.handle()) == PQTRANS_IDLE;
  std::vector<PgConnection> stale;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (busy_ > 0) --busy_;
    if (keep && !closed_) {
      idle_.push_back(std::move(connection));
    }
    // A lost connection most likely lost its server with the others (a restart, an outage):
    // the idle ones go too, so that the retry and the next calls connect anew instead of
    // finding them dead one at a time.
    if (wasLost) stale.swap(idle_);
  }
  released_.notify_one();
  // Connections not kept close here, outside the lock.
}

Status TeamSession::read(const std::function<Status(PgConnection&)>& work) {
  for (int attempt = 0;; ++attempt) {
    bool reused = false;
    auto connection = take(reused);
    if (!connection.ok()) return connection.error();
    Status done = work(*connection);
    bool wasLost = !done.ok() && lost(*connection);
    give(std::move(connection).value());
    if (!wasLost || !reused || attempt > 0) return done;
  }
}

Status TeamSession::writeOnce(const std::function<Status(const TeamWriteContext&)>& work, bool& reused,
                              bool& uncertain, std::string& receipt, int& backendPid) {
  uncertain = false;
  auto taken = take(reused);
  if (!taken.ok()) return taken.error();
  PgConnection connection = std::move(taken).value();
  backendPid = PQbackendPID(connection.handle());
  receipt = newUuid();
  Status done = [&]() -> Status {
    auto transaction = PgTransaction::begin(connection);
    if (!transaction.ok()) return transaction.error();
    auto now = teamServerNow(connection);
    if (!now.ok()) return now.error();
    if (auto noted = connection.query("INSERT INTO save_receipts (id) VALUES ($1)", {receipt}); !noted.ok()) {
      return teamErrorIn("record save receipt", noted.error());
    }
    if (Status worked = work({connection, *now, config_.setting.seat}); !worked.ok()) return worked;
    Status committed = transaction->commit();
    // Only a commit cut off on its way can have taken effect unseen.
    if (!committed.ok() && lost(connection)) uncertain = true;
    return committed;
  }();
  give(std::move(connection));
  return done;
}

Result<bool> TeamSession::receiptCommitted(const std::string& receipt, int backendPid) {
  bool found = false;
  Status looked = read([&](PgConnection& connection) -> Status {
    // The old server process may still be finishing the commit; wait until it has gone, and
    // end it when it lingers (a connection it no longer has cannot commit anything new).
    auto deadline = Clock::now() + kOldBackendWait;
    for (bool terminated = false;;) {
      auto alive = connection.query("SELECT count(*) FROM pg_stat_activity WHERE pid = $1",
                                    {std::to_string(backendPid)});
      if (!alive.ok()) return alive.error();
      if (alive->text(0, 0) == "0") break;
      if (Clock::now() >= deadline) {
        if (terminated) return Error{"team save: the lost connection's server process did not end"};
        (void)connection.query("SELECT pg_terminate_backend($1)", {std::to_string(backendPid)});
        terminated = true;
        deadline = Clock::now() + kOldBackendWait;
      }
      std::this_thread::sleep_for(kOldBackendPoll);
    }
    auto rows = connection.query("SELECT 1 FROM save_receipts WHERE id = $1", {receipt});
    if (!rows.ok()) return rows.error();
    found = rows->rows() == 1;
    return okStatus();
  });
  if (!looked.ok()) return looked.error();
  return found;
}

Result<bool> TeamSession::receiptCommittedOnceBack(const std::string& receipt, int backendPid) {
  // A server that crashed is often back within moments (it restarts itself after a server
  // process crashed); asking again until then lets the write report what happened.
  const auto deadline = Clock::now() + config_.connect.connectTimeout;
  for (;;) {
    auto committed = receiptCommitted(receipt, backendPid);
    if (committed.ok() || !isTeamServerUnreachable(committed.error())) return committed;
    Clock::time_point next;
    {
      std::lock_guard<std::mutex> lock(mu_);
      next = std::max(Clock::now() + kTeamReconnectBackoffMin, retryAt_);
    }
    if (next >= deadline) return committed;
    std::this_thread::sleep_until(next);
  }
}

Status TeamSession::write(const std::function<Status(const TeamWriteContext&)>& work) {
  for (int attempt = 0;; ++attempt) {
    bool reused = false, uncertain = false;
    std::string receipt;
    int backendPid = 0;
    Status done = writeOnce(work, reused, uncertain, receipt, backendPid);
    if (done.ok() || !isTeamServerUnreachable(done.error())) return done;
    if (uncertain) {
      auto committed = receiptCommittedOnceBack(receipt, backendPid);
      if (!committed.ok()) return done;  // still unreachable: the caller keeps its data
      if (*committed) return okStatus();
    }
    if (!reused || attempt > 0) return done;
  }
}

}  // namespace tb
