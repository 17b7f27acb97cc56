// The team session against the real server when it goes away: stopped, hanging, restarted,
// killed outright during a stream of writes, and a connection cut just at the commit. The
// writes go to a small table of the test's own in a fresh database.
#include "team/team_session.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "pg_test_cluster.h"
#include "team/team_errors.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testing::PgTestCluster;

constexpr const char* kTenant = "acme";

milliseconds since(steady_clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start);
}

// A Unix socket where the server's was, which takes connections and never answers: a server
// that hangs. Counts the connections that came.
class HangingSocket {
 public:
  explicit HangingSocket(const fs::path& path) : path_(path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    bound_ = bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 16) == 0;
  }
  ~HangingSocket() {
    for (int fd : taken_) close(fd);
    close(fd_);
    std::error_code ec;
    fs::remove(path_, ec);
  }
  bool bound() const { return bound_; }
  // Connections that arrived so far (taken off the queue and held open).
  int arrived() {
    for (int fd; (fd = accept(fd_, nullptr, nullptr)) >= 0;) taken_.push_back(fd);
    return static_cast<int>(taken_.size());
  }

 private:
  fs::path path_;
  int fd_ = -1;
  bool bound_ = false;
  std::vector<int> taken_;
};

class TeamSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database_ = cluster().createDatabase();
    // The test cluster commits without waiting for its log (for speed); a server that is
    // killed then loses commits it had confirmed. A company's server keeps the default.
    cluster().admin("postgres", "ALTER DATABASE " + database_ + " SET synchronous_commit = on");
    session_ = openSession();
    ASSERT_TRUE(session_);
    Status made = session_->read([](PgConnection& connection) {
      return connection.run("CREATE TABLE probe (id text PRIMARY KEY, seat text NOT NULL)");
    });
    ASSERT_TRUE(made.ok()) << made.error().message;
  }

  static PgTestCluster& cluster() { return PgTestCluster::shared(); }

  std::shared_ptr<TeamSession> openSession(std::size_t maxConnections = 4) {
    TeamSessionConfig config;
    config.setting = testing::clusterSocketSetting(database_);
    config.tenantCode = kTenant;
    config.programVersion = "0.3.7";
    config.maxConnections = maxConnections;
    auto opened = TeamSession::open(config);
    EXPECT_TRUE(opened.ok()) << opened.error().message;
    return opened.ok() ? std::move(opened).value() : nullptr;
  }

  Status insert(const std::string& id) {
    return session_->write([&](const TeamWriteContext& write) -> Status {
      auto rows = write.connection.query("INSERT INTO probe (id, seat) VALUES ($1, $2)", {id, write.seat});
      if (!rows.ok()) return rows.error();
      return okStatus();
    });
  }

  // Reads the table's row count into `counted`.
  Status readCount(std::string* counted = nullptr) {
    return session_->read([&](PgConnection& connection) -> Status {
      auto rows = connection.query("SELECT count(*) FROM probe");
      if (!rows.ok()) return rows.error();
      if (counted) *counted = rows->text(0, 0);
      return okStatus();
    });
  }
  // The row count, or the error's message.
  std::string count() {
    std::string counted;
    Status done = readCount(&counted);
    return done.ok() ? counted : "error: " + done.error().message;
  }

  std::set<std::string> storedIds() {
    std::set<std::string> ids;
    for (const auto& row : cluster().admin(database_, std::string("SELECT id FROM ") + kTenant + ".probe")) {
      ids.insert(row[0]);
    }
    return ids;
  }

  // Fills the pool: `n` reads at once, each holding its connection for a moment.
  void useConnectionsAtOnce(int n) {
    std::vector<std::thread> readers;
    for (int i = 0; i < n; ++i) {
      readers.emplace_back([this] {
        Status slept = session_->read([](PgConnection& connection) { return connection.run("SELECT pg_sleep(0.2)"); });
        EXPECT_TRUE(slept.ok()) << slept.error().message;
      });
    }
    for (auto& reader : readers) reader.join();
  }

  std::string database_;
  std::shared_ptr<TeamSession> session_;
};

TEST_F(TeamSessionTest, StoppedServerAnswersEveryCallUnreachableWithinTheConnectWait) {
  ASSERT_TRUE(insert("before").ok());
  useConnectionsAtOnce(3);
  {
    testing::StoppedCluster stopped;
    // Spaced so that some calls fall in a backoff pause and some try to connect again.
    for (int call = 0; call < 12; ++call) {
      auto started = steady_clock::now();
      Status answered = call % 2 == 0 ? insert("during-" + std::to_string(call)) : readCount();
      milliseconds took = since(started);
      ASSERT_FALSE(answered.ok()) << "call " << call;
      EXPECT_EQ(answered.error().message, kTeamServerUnreachable) << "call " << call;
      EXPECT_TRUE(answered.error().retryable) << "call " << call;
      EXPECT_LT(took, kTeamConnectTimeout + milliseconds(500)) << "call " << call;
      std::this_thread::sleep_for(milliseconds(call * 40));
    }
  }
  EXPECT_EQ(storedIds(), std::set<std::string>{"before"});
}

TEST_F(TeamSessionTest, HangingServerCostsOneConnectWaitAndTheBackoffPauseAnswersAtOnce) {
  testing::StoppedCluster stopped;
  HangingSocket hanging(cluster().socketFile());
  ASSERT_TRUE(hanging.bound()) << cluster().socketFile();
  auto started = steady_clock::now();
  Status first = insert("hangs");
  milliseconds took = since(started);
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error().message, kTeamServerUnreachable);
  EXPECT_GE(took, kTeamConnectTimeout - milliseconds(50));
  EXPECT_LT(took, kTeamConnectTimeout + milliseconds(700));
  EXPECT_EQ(hanging.arrived(), 1);
  // Inside the pause nobody waits and nothing is tried.
  for (int call = 0; call < 5; ++call) {
    auto again = steady_clock::now();
    Status answered = call % 2 == 0 ? readCount() : insert("paused");
    EXPECT_LT(since(again), milliseconds(50)) << "call " << call;
    ASSERT_FALSE(answered.ok());
    EXPECT_EQ(answered.error().message, kTeamServerUnreachable);
  }
  EXPECT_EQ(hanging.arrived(), 1);
}

TEST_F(TeamSessionTest, RestartedServerIsUsedAgainBySameSession) {
  ASSERT_TRUE(insert("before").ok());
  useConnectionsAtOnce(4);  // four idle connections, all of the old server
  cluster().stop();
  cluster().start();
  // Every pooled connection is stale now; the very next calls still succeed.
  EXPECT_EQ(count(), "1");
  for (int i = 0; i < 6; ++i) {
    Status written = insert("after-" + std::to_string(i));
    EXPECT_TRUE(written.ok()) << i << ": " << written.error().message;
  }
  EXPECT_EQ(count(), "7");
  // And the pool works at full width again.
  useConnectionsAtOnce(4);
}

TEST_F(TeamSessionTest, CallsDuringTheOutageAreFollowedBySuccessOnceTheServerIsBack) {
  ASSERT_TRUE(insert("before").ok());
  {
    testing::StoppedCluster stopped;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(insert("lost-" + std::to_string(i)).ok());
  }
  // At most one backoff pause later, the session connects again.
  std::this_thread::sleep_for(kTeamReconnectBackoffMax);
  Status written = insert("after");
  EXPECT_TRUE(written.ok()) << written.error().message;
  EXPECT_EQ(storedIds(), (std::set<std::string>{"after", "before"}));
}

TEST_F(TeamSessionTest, KilledServerKeepsEveryAcknowledgedWriteAndTheSessionRecovers) {
  constexpr int kWriters = 6;
  std::atomic<bool> stop{false}, restarted{false};
  std::mutex mu;
  std::set<std::string> attempted, acknowledged, acknowledgedAfterRestart;
  std::map<std::string, int> failures;  // message -> count
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; !stop; ++i) {
        std::string id = "w" + std::to_string(w) + "-" + std::to_string(i);
        bool after = restarted;
        {
          std::lock_guard<std::mutex> lock(mu);
          attempted.insert(id);
        }
        Status written = insert(id);
        std::lock_guard<std::mutex> lock(mu);
        if (written.ok()) {
          acknowledged.insert(id);
          if (after) acknowledgedAfterRestart.insert(id);
        } else {
          ++failures[written.error().message];
        }
        if (!written.ok()) std::this_thread::sleep_for(milliseconds(20));
      }
    });
  }
  std::this_thread::sleep_for(milliseconds(400));
  std::size_t beforeKill = 0;
  {
    std::lock_guard<std::mutex> lock(mu);
    beforeKill = acknowledged.size();
  }
  auto killed = steady_clock::now();
  cluster().kill();
  std::this_thread::sleep_for(milliseconds(300));
  cluster().start();
  ASSERT_TRUE(cluster().running()) << cluster().startError();
  milliseconds away = since(killed);
  restarted = true;
  std::this_thread::sleep_for(kTeamReconnectBackoffMax + milliseconds(800));
  stop = true;
  for (auto& writer : writers) writer.join();

  std::set<std::string> stored = storedIds();
  std::lock_guard<std::mutex> lock(mu);
  EXPECT_GT(beforeKill, 0u);
  for (const std::string& id : acknowledged) EXPECT_TRUE(stored.count(id)) << "acknowledged, not stored: " << id;
  for (const std::string& id : stored) EXPECT_TRUE(attempted.count(id)) << "stored, never written: " << id;
  // Each writer went on writing with the same session once the server was back.
  EXPECT_GE(acknowledgedAfterRestart.size(), static_cast<std::size_t>(kWriters));
  for (const auto& [message, times] : failures) {
    EXPECT_EQ(message, kTeamServerUnreachable) << times << " times";
  }
  std::size_t unacknowledgedButStored = 0;
  for (const std::string& id : stored) unacknowledgedButStored += acknowledged.count(id) == 0;
  // A write cut off at its commit asks for its receipt until the server is back, so while
  // the server was away for less than that wait, no write that failed was saved after all.
  if (away < kTeamConnectTimeout - milliseconds(500)) {
    EXPECT_EQ(unacknowledgedButStored, 0u) << "the server was away for " << away.count() << " ms";
  }
  std::cout << "server away " << away.count() << " ms; acknowledged " << acknowledged.size() << " ("
            << acknowledgedAfterRestart.size() << " after the restart), stored " << stored.size()
            << ", failed but stored " << unacknowledgedButStored << '\n';
}

// Cuts the write's connection at its commit in one of two ways, and checks that the session
// reports the write committed exactly when its row (and receipt) is on the server.
TEST_F(TeamSessionTest, ConnectionCutAtCommitIsReportedCommittedExactlyWhenItIs) {
  // A deferred trigger makes the server work at commit time, long enough to end the
  // connection from the administrator's side while the commit is running.
  cluster().admin(database_, std::string("SET search_path = ") + kTenant + R"(;
    CREATE TABLE slow_commits (id text PRIMARY KEY);
    CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS
      $$ BEGIN PERFORM pg_sleep(1); RETURN NULL; END $$;
    CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON slow_commits
      DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION slow_commit();)");
  enum class Cut { answerLost, endedDuringCommit, answerLostFreshConnection };
  struct Case {
    const char* name;
    Cut cut;
  };
  const Case cases[] = {
      {"the commit's answer never arrives", Cut::answerLost},
      {"the server process ends while committing", Cut::endedDuringCommit},
      {"answer lost on a connection of its own", Cut::answerLostFreshConnection},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::string("cut-") + std::to_string(static_cast<int>(c.cut));
    if (c.cut == Cut::answerLostFreshConnection) {
      // The pooled connection ended first: the write's own connection is a new one, whose
      // failure is never run again, so only the receipt can tell.
      session_ = openSession(1);
      ASSERT_TRUE(session_);
      cluster().admin(database_, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
                                     database_ + "' AND pid <> pg_backend_pid()");
      std::this_thread::sleep_for(milliseconds(200));
    }
    int runs = 0;
    std::atomic<int> backend{0};
    std::thread terminator;
    Status written = session_->write([&](const TeamWriteContext& write) -> Status {
      ++runs;
      const char* table = c.cut == Cut::endedDuringCommit ? "slow_commits" : "probe";
      auto rows = write.connection.query(std::string("INSERT INTO ") + table + " (id" +
                                             (c.cut == Cut::endedDuringCommit ? ")" : ", seat)") +
                                             " VALUES ($1" + (c.cut == Cut::endedDuringCommit ? ")" : ", 'x')"),
                                         {id});
      if (!rows.ok()) return rows.error();
      if (runs > 1) return okStatus();
      if (c.cut == Cut::endedDuringCommit) {
        backend = PQbackendPID(write.connection.handle());
        terminator = std::thread([&] {
          // Once the commit runs (the trigger sleeps), end that server process.
          for (auto deadline = steady_clock::now() + std::chrono::seconds(5); steady_clock::now() < deadline;) {
            auto active = cluster().admin(database_, "SELECT count(*) FROM pg_stat_activity WHERE pid = " +
                                                         std::to_string(backend.load()) + " AND query = 'COMMIT'");
            if (!active.empty() && active[0][0] == "1") {
              cluster().admin(database_, "SELECT pg_terminate_backend(" + std::to_string(backend.load()) + ")");
              return;
            }
            std::this_thread::sleep_for(milliseconds(10));
          }
          ADD_FAILURE() << "the commit never started";
        });
      } else {
        // The COMMIT still goes out; its answer cannot come back in.
        shutdown(PQsocket(write.connection.handle()), SHUT_RD);
      }
      return okStatus();
    });
    if (terminator.joinable()) terminator.join();
    const char* table = c.cut == Cut::endedDuringCommit ? "slow_commits" : "probe";
    auto stored = cluster().admin(database_, std::string("SELECT count(*) FROM ") + kTenant + "." + table +
                                                 " WHERE id = '" + id + "'");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(written.ok(), stored[0][0] == "1")
        << (written.ok() ? "ok" : written.error().message) << ", stored " << stored[0][0] << ", runs " << runs;
    if (!written.ok()) {
      EXPECT_EQ(written.error().message, kTeamServerUnreachable);
    }
    if (c.cut != Cut::endedDuringCommit) {
      // The server did commit, so the session must know it, and never run the write twice.
      EXPECT_TRUE(written.ok()) << written.error().message;
      EXPECT_EQ(runs, 1);
    }
    // The session goes on working.
    Status next = insert(id + "-next");
    EXPECT_TRUE(next.ok()) << next.error().message;
  }
}

}  // namespace
}  // namespace tb
