/*
 * Runs connectTeamServer against a real PostgreSQL test cluster, and against sockets opened here
 * that stay silent or hang up, and checks what the caller gets back. Failures are compared by
 * message, many also by the retryable flag, and those where waiting matters by elapsed time as
 * well. The tests share one cluster, so each works in a database of its own, and the roles they
 * create have different names because PostgreSQL roles belong to the whole cluster. Tests that
 * need the server gone hold a StoppedCluster for just that stretch, then connect again to show
 * that it is back.
 */
#include "team/team_connect.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "host/test_folders.h"
#include "pg_test_cluster.h"
#include "team/team_errors.h"
#include "tls/test_certificate.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;
using testing::clusterSocketSetting;
using testing::PgTestCluster;

// Folds a failed query into the returned text, so an EXPECT_EQ on the result fails with the
// server's message in view. It reads row 0 without checking the row count, so the statement must
// return at least one row.
std::string scalar(PgConnection& connection, const std::string& sql) {
  auto rows = connection.query(sql);
  if (!rows.ok()) return "error: " + rows.error().message;
  return rows->text(0, 0);
}

// Starts from the socket setting and swaps in a TCP host, with the cluster's own certificate as
// root. The port stays the cluster's, so tests aiming elsewhere overwrite it afterwards.
TeamSetting loopbackSetting(const std::string& database, const std::string& host = "127.0.0.1") {
  TeamSetting setting = clusterSocketSetting(database);
  setting.host = host;
  setting.sslrootcert = PgTestCluster::shared().certificate().string();
  return setting;
}

// A loopback socket that takes connections and never answers: a server that hangs.
class SilentListener {
 public:
  // Nothing here calls accept: the kernel completes the TCP handshake for sockets waiting in the
  // listen queue. A client therefore connects at once and then waits for a reply that never comes.
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero here, which lets the kernel pick a free one.
    bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    listen(fd_, 8);
    // Must follow bind: it reads the chosen port back into address, and ntohs turns it into host
    // byte order.
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() { close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A connection to a new database of the cluster over its socket.
std::optional<PgConnection> freshConnection(const TeamConnectOptions& options = {}) {
  auto connection =
      connectTeamServer(clusterSocketSetting(PgTestCluster::shared().createDatabase()), options);
  // ASSERT macros return void and cannot be used in a function with a result. The failure is
  // recorded here and nullopt returned, so callers must assert on the optional before using it.
  EXPECT_TRUE(connection.ok()) << connection.error().message;
  if (!connection.ok()) return std::nullopt;
  return std::move(connection).value();
}

TEST(TeamConnect, ConnectsOverTheSocketWithBoundParametersAndItsSessionSettings) {
  TeamConnectOptions options;
  // PostgreSQL shows a time setting in the largest unit that divides it evenly. 4500 ms therefore
  // comes back as "4500ms", where 4000 would come back as "4s".
  options.statementTimeout = milliseconds(4500);
  auto connection = freshConnection(options);
  ASSERT_TRUE(connection);
  // The four parameters cover quoting characters, non-ASCII text, a NULL and an empty string. The
  // last two must stay apart: nullopt arrives as NULL, "" as a value of length zero.
  auto rows = connection->query("SELECT $1::text || $2::text, $3::text IS NULL, $4::text",
                                {"x'); DROP TABLE y; --", "\"王丽\"", std::nullopt, ""});
  ASSERT_TRUE(rows.ok()) << rows.error().message;
  EXPECT_EQ(rows->text(0, 0), "x'); DROP TABLE y; --\"王丽\"");
  EXPECT_EQ(rows->text(0, 1), "t");
  EXPECT_FALSE(rows->isNull(0, 2));
  EXPECT_EQ(rows->text(0, 2), "");
  EXPECT_EQ(scalar(*connection, "SHOW statement_timeout"), "4500ms");
  EXPECT_EQ(scalar(*connection, "SELECT current_setting('application_name')"), "tarnwick-box");
  EXPECT_TRUE(scalar(*connection, "SELECT current_database()").starts_with("test_"));
  EXPECT_EQ(scalar(*connection, "SHOW client_encoding"), "UTF8");
  // The explicit length 3 keeps the NUL inside the string; built from the literal alone it would
  // end after "a".
  auto cut = connection->query("SELECT $1::text", {std::string("a\0b", 3)});
  ASSERT_FALSE(cut.ok());
  EXPECT_EQ(cut.error().message, "team statement parameter holds a NUL character");
}

// Each of these needs a changed setting or password before it can succeed, which is why retryable
// must be false, unlike for an unreachable server.
TEST(TeamConnect, EachRefusalHasItsOwnMessage) {
  PgTestCluster& cluster = PgTestCluster::shared();
  std::string database = cluster.createDatabase();
  cluster.createPasswordRole("refusal_seat", "right-secret");
  testing::TempFolder folder;
  // This path is never created, so in the last case no password can come from a file and the "none
  // saved" message is reached.
  fs::path missingFile = folder.path() / "absent.pgpass";
  struct Case {
    const char* name;
    std::string dbname, user, password;
    std::string expected;
  } cases[] = {
      {"database missing", "no_such_db", "postgres", "", "团队服务器上没有数据库 \"no_such_db\""},
      {"role missing", database, "nobody_here", "", "团队服务器不接受用户 \"nobody_here\" 的连接"},
      {"password refused", database, "refusal_seat", "wrong-secret", std::string(kTeamPasswordRefused)},
      {"password needed, none saved", database, "refusal_seat", "", std::string(kTeamPasswordMissing)},
  };
  for (const auto& c : cases) {
    TeamSetting setting = clusterSocketSetting(c.dbname, c.user);
    TeamConnectOptions options;
    options.password = c.password;
    options.passwordFile = missingFile;
    auto connection = connectTeamServer(setting, options);
    ASSERT_FALSE(connection.ok()) << c.name;
    EXPECT_EQ(connection.error().message, c.expected) << c.name;
    EXPECT_FALSE(connection.error().retryable) << c.name;
  }
}

TEST(TeamConnect, PasswordComesFromTheCallerOrAPrivatePasswordFile) {
  PgTestCluster& cluster = PgTestCluster::shared();
  std::string database = cluster.createDatabase();
  cluster.createPasswordRole("file_seat", "file-secret");
  TeamSetting setting = clusterSocketSetting(database, "file_seat");
  testing::TempFolder folder;
  fs::path file = folder.path() / "pgpass";
  // Fields are host, port, database, user and password, with * matching any host or port. The
  // leading # line checks that comments are skipped.
  testing::writeText(file, "# team\n*:*:" + database + ":file_seat:file-secret\n");

  // A new file's mode depends on the umask, so it is narrowed to the owner explicitly before the
  // first read.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  TeamConnectOptions fromFile;
  fromFile.passwordFile = file;
  auto connection = connectTeamServer(setting, fromFile);
  ASSERT_TRUE(connection.ok()) << connection.error().message;
  EXPECT_EQ(scalar(*connection, "SELECT current_user"), "file_seat");

  TeamConnectOptions given;
  given.password = "file-secret";
  EXPECT_TRUE(connectTeamServer(setting, given).ok());

  // A file others can read is refused before anything is sent, although it holds the right
  // password.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Same file and same options as the successful connection above; the group read bit is the only
  // difference.
  auto open = connectTeamServer(setting, fromFile);
  ASSERT_FALSE(open.ok());
  EXPECT_EQ(open.error().message,
            "team password file " + file.string() + " must be readable only by its owner (chmod 600)");
}

TEST(TeamConnect, UnreachableServerFailsFastWithItsMessage) {
  PgTestCluster& cluster = PgTestCluster::shared();
  std::string database = cluster.createDatabase();
  // The database has to exist before the cluster is stopped, since the last check connects to it
  // again.
  TeamSetting closedPort = loopbackSetting(database);
  closedPort.port = testing::unusedLoopbackPort();
  struct Case {
    const char* name;
    TeamSetting setting;
  };
  std::optional<testing::StoppedCluster> stopped;
  // Held in an optional so that the cluster can be brought back by reset() before the test ends,
  // not only when the scope closes.
  stopped.emplace();
  for (const auto& c : {Case{"stopped cluster's socket", clusterSocketSetting(database)},
                        Case{"loopback port nothing listens on", closedPort}}) {
    auto started = steady_clock::now();
    auto connection = connectTeamServer(c.setting, {});
    auto took = steady_clock::now() - started;
    ASSERT_FALSE(connection.ok()) << c.name;
    EXPECT_EQ(connection.error().message, kTeamServerUnreachable) << c.name;
    EXPECT_TRUE(connection.error().retryable) << c.name;
    EXPECT_LT(took, milliseconds(3000)) << c.name;
  }
  stopped.reset();
  EXPECT_TRUE(connectTeamServer(clusterSocketSetting(database), {}).ok());
}

TEST(TeamConnect, ServerThatNeverAnswersIsUnreachableOnceTheWaitIsOver) {
  SilentListener silent;
  TeamSetting setting = loopbackSetting("anything");
  setting.port = silent.port();
  // Two different waits show that the option is what sets the limit. For 400 ms the attempt must
  // take at least 350 ms and less than 1100 ms.
  for (milliseconds wait : {milliseconds(400), kTeamConnectTimeout}) {
    TeamConnectOptions options;
    options.connectTimeout = wait;
    auto started = steady_clock::now();
    auto connection = connectTeamServer(setting, options);
    auto took = steady_clock::now() - started;
    ASSERT_FALSE(connection.ok());
    EXPECT_EQ(connection.error().message, kTeamServerUnreachable);
    EXPECT_GE(took, wait - milliseconds(50));
    EXPECT_LT(took, wait + milliseconds(700));
  }
}

// A server that takes the start-up packet and hangs up without a word, as one killed at that
// moment does: it never answered, so it was not reached.
TEST(TeamConnect, ServerThatHangsUpBeforeAnsweringIsUnreachable) {
  testing::TempFolder folder;
  // With a Unix socket the port only forms the file name: the client looks for .s.PGSQL.5999 in
  // the folder given as host.
  constexpr int kPort = 5999;
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  // Zeroed first, and the path is copied with one byte to spare, so sun_path always ends in a NUL.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  (folder.path() / (".s.PGSQL." + std::to_string(kPort))).string().copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  std::atomic<int> packetBytes{0};
  // Serves exactly one client: accept blocks until the connection below arrives, and one read
  // takes its first packet before the socket is closed.
  std::thread server([&] {
    int connection = accept(listener, nullptr, nullptr);
    char packet[512];
    ssize_t got = read(connection, packet, sizeof packet);
    packetBytes = static_cast<int>(got);
    close(connection);
  });
  TeamSetting setting = clusterSocketSetting("anything");
  setting.host = folder.path().string();
  setting.port = kPort;
  auto connection = connectTeamServer(setting, {});
  // Joining first guarantees that packetBytes has been written and that the thread no longer uses
  // the listener when it is closed.
  server.join();
  close(listener);
  EXPECT_GT(packetBytes, 8);  // the start-up packet, not only a TLS request
  ASSERT_FALSE(connection.ok());
  EXPECT_EQ(connection.error().message, kTeamServerUnreachable);
  EXPECT_TRUE(connection.error().retryable);
}

TEST(TeamConnect, ServerGoneDuringACallIsUnreachableAndTheNextConnectionWorks) {
  std::string database = PgTestCluster::shared().createDatabase();
  auto connection = connectTeamServer(clusterSocketSetting(database), {});
  ASSERT_TRUE(connection.ok()) << connection.error().message;
  {
    // The connection was opened while the server ran, so the loss is met by query and not by
    // connecting. The server is back when this block closes.
    testing::StoppedCluster stopped;
    auto rows = connection->query("SELECT 1");
    ASSERT_FALSE(rows.ok());
    EXPECT_EQ(rows.error().message, kTeamServerUnreachable);
    EXPECT_TRUE(rows.error().retryable);
  }
  auto again = connectTeamServer(clusterSocketSetting(database), {});
  ASSERT_TRUE(again.ok()) << again.error().message;
  EXPECT_EQ(scalar(*again, "SELECT 1"), "1");
}

TEST(TeamConnect, StatementTimeoutCancelsALongStatementAndKeepsTheConnection) {
  TeamConnectOptions options;
  options.statementTimeout = milliseconds(150);
  auto connection = freshConnection(options);
  ASSERT_TRUE(connection);
  auto started = steady_clock::now();
  // The sleep would last 5 s. An error in under 2 s shows that the 150 ms limit ended it, and the
  // query after it that the session survived.
  auto slow = connection->query("SELECT pg_sleep(5)");
  ASSERT_FALSE(slow.ok());
  EXPECT_EQ(slow.error().message, kTeamServerTimedOut);
  EXPECT_LT(steady_clock::now() - started, milliseconds(2000));
  EXPECT_EQ(scalar(*connection, "SELECT 2"), "2");
}

TEST(TeamConnect, TlsIsVerifiedAgainstTheRootCertificate) {
  PgTestCluster& cluster = PgTestCluster::shared();
  std::string database = cluster.createDatabase();
  cluster.createPasswordRole("tls_seat", "tls-secret");
  testing::TempFolder folder;
  fs::path otherRoot = folder.path() / "other.crt";
  // This certificate carries the same names and address as the hosts tried here, so when it is
  // used as the root, a refusal comes from the signer and not from a host name mismatch.
  testing::makeTestCertificate(folder.path() / "other.key", otherRoot, "localhost",
                               "DNS:localhost,IP:127.0.0.1");

  // The server certificate has to match both ways of naming the host, by IP address and by DNS
  // name.
  for (const char* host : {"127.0.0.1", "localhost"}) {
    TeamConnectOptions options;
    options.password = "tls-secret";
    TeamSetting setting = loopbackSetting(database, host);
    setting.user = "tls_seat";
    auto connection = connectTeamServer(setting, options);
    ASSERT_TRUE(connection.ok()) << host << ": " << connection.error().message;
    // Asks the server about its own end of this session, so the encryption is confirmed by the
    // peer and not inferred from the setting.
    EXPECT_EQ(scalar(*connection, "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), "t") << host;
  }

  const std::string tlsFailed = "与团队服务器的加密连接失败：";
  struct Case {
    const char* name;
    std::string root;
  } failing[] = {
      {"another authority", otherRoot.string()},
      {"root certificate file missing", (folder.path() / "absent.crt").string()},
  };
  for (const auto& c : failing) {
    TeamSetting setting = loopbackSetting(database);
    setting.sslrootcert = c.root;
    auto connection = connectTeamServer(setting, {});
    ASSERT_FALSE(connection.ok()) << c.name;
    // Only the prefix is compared; the size check below makes sure that some detail follows it.
    EXPECT_TRUE(connection.error().message.starts_with(tlsFailed))
        << c.name << ": " << connection.error().message;
    EXPECT_GT(connection.error().message.size(), tlsFailed.size()) << c.name;
  }

  // Without TLS the server has no entry that lets anyone in over TCP.
  TeamSetting plain = loopbackSetting(database);
  plain.sslmode = "disable";
  auto refused = connectTeamServer(plain, {});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "团队服务器不接受用户 \"postgres\" 的连接");
}

TEST(TeamConnect, WithoutRootCertificateTheSystemAuthoritiesDecide) {
  std::string database = PgTestCluster::shared().createDatabase();
  testing::TempFolder folder;
  fs::path otherRoot = folder.path() / "other.crt";
  testing::makeTestCertificate(folder.path() / "other.key", otherRoot, "localhost", "IP:127.0.0.1");
  TeamSetting setting = loopbackSetting(database);
  // An empty root certificate makes the connection fall back on the system's authorities, which
  // the test steers through SSL_CERT_FILE.
  setting.sslrootcert.clear();
  testing::ScopedEnvironment environment;

  environment.set("SSL_CERT_FILE", PgTestCluster::shared().certificate().string());
  EXPECT_EQ(systemCertificateAuthorities(), PgTestCluster::shared().certificate().string());
  auto trusted = connectTeamServer(setting, {});
  EXPECT_TRUE(trusted.ok()) << trusted.error().message;

  // The variable changes within one process, so the lookup has to happen for each connection; a
  // value remembered from the first would let this one through.
  environment.set("SSL_CERT_FILE", otherRoot.string());
  auto untrusted = connectTeamServer(setting, {});
  ASSERT_FALSE(untrusted.ok());
  EXPECT_TRUE(untrusted.error().message.starts_with("与团队服务器的加密连接失败："))
      << untrusted.error().message;
}

// The sslmode "require" encrypts without checking who the server is. The exact message shows that
// the setting itself was turned down, so no server has to exist under this name.
TEST(TeamConnect, InvalidSettingIsRefusedBeforeConnecting) {
  TeamSetting setting = clusterSocketSetting("anything");
  setting.host = "db.example.com";
  setting.sslmode = "require";
  auto connection = connectTeamServer(setting, {});
  ASSERT_FALSE(connection.ok());
  EXPECT_EQ(connection.error().message,
            "team server \"db.example.com\" is not on this machine: its sslmode must be verify-full");
}

}  // namespace
}  // namespace tb
