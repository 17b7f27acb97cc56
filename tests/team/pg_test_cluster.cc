/*
 * Runs a throwaway PostgreSQL server for one test process. The first shared() call finds the
 * server programs, sweeps folders left by dead runs, then sets up and starts the server; later
 * calls return the same cluster. start() records the postmaster's pid in the object and in a
 * global that the fatal-signal handler reads, and stop() and kill() clear both once the process is
 * gone. The data folder outlives stop() and kill(), so start() can bring the same databases back.
 * The folder is removed when the cluster is destroyed, or by a later run's sweep if this process
 * dies first.
 */
#include "pg_test_cluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/test_folders.h"
#include "tls/test_certificate.h"

extern char** environ;

namespace tb::testing {

namespace fs = std::filesystem;

namespace {

// Used both to name a new folder and to recognise old ones in the sweep. After a change, folders
// made under the former prefix are no longer swept.
constexpr std::string_view kFolderPrefix = "tarnwick-pg-";
// The system account the server runs under when the tests run as root, since PostgreSQL refuses to
// run as root.
constexpr const char* kServerUser = "postgres";

// The postmaster of this run, for the fatal-signal handler.
volatile std::sig_atomic_t runningPostmaster = 0;

bool runningAsRoot() { return geteuid() == 0; }

// The folder of initdb, pg_ctl and postgres: the newest of Debian's versioned folders, else
// the first folder on PATH that has them.
fs::path findServerPrograms() {
  auto complete = [](const fs::path& folder) {
    for (const char* program : {"initdb", "pg_ctl", "postgres"}) {
      if (access((folder / program).c_str(), X_OK) != 0) return false;
    }
    return true;
  };
  fs::path best;
  int bestVersion = -1;
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop instead of an exception, and the
  // search goes on to PATH.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const std::string name = entry.path().filename().string();
    // Names that are not plain digits are skipped, which also keeps std::stoi from throwing on
    // them.
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    int version = std::stoi(name);
    // Versions are compared as numbers: as text, "9" would rank above "16". A version without all
    // three programs, such as a client-only install, does not count.
    if (version > bestVersion && complete(entry.path() / "bin")) {
      best = entry.path() / "bin";
      bestVersion = version;
    }
  }
  if (!best.empty()) return best;
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (!rest.empty()) {
    // Takes one entry off the front. For "/a:/b" the first round tries /a and leaves "/b"; the
    // second finds no colon, so substr() takes the whole rest and the loop ends. Empty entries are
    // skipped.
    std::size_t colon = rest.find(':');
    fs::path folder(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    if (!folder.empty() && complete(folder)) return folder;
  }
  return {};
}

// Runs `argv` (as the server's user when this process is root) with its output in `log`;
// its exit status, or -1 when it could not start.
int runProgram(std::vector<std::string> argv, const fs::path& log) {
  // The "--" ends runuser's own options, so that flags such as -D reach the server program.
  if (runningAsRoot()) argv.insert(argv.begin(), {"runuser", "-u", kServerUser, "--"});
  std::vector<char*> args;
  // These pointers lead into the strings of argv, so they are collected after the insertion above,
  // which moves the strings, and argv must stay unchanged until the spawn.
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in this order, so descriptor 1 must be the log before 2 is made a
  // copy of it. O_APPEND keeps the output of earlier steps in the same log.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and does not report through errno, so anything
  // but 0 is a failure.
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal has no exit status and also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Hands `path` to the server's user when this process is root.
void giveToServer(const fs::path& path) {
  if (!runningAsRoot()) return;
  passwd* user = getpwnam(kServerUser);
  if (user != nullptr && chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) std::abort();
}

// Gone, or a zombie that its parent has not reaped yet: either way it serves no more.
bool exited(long pid) {
  // Only ESRCH means that there is no such process; EPERM would mean that it exists under another
  // user.
  if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
  std::string stat = readText("/proc/" + std::to_string(pid) + "/stat");
  // The state follows the last ')', as in "812 (postgres) Z 1", where the four characters compared
  // are ") Z ". Searching from the end matters because the command's name may hold parentheses
  // itself.
  std::size_t close = stat.rfind(')');
  return close != std::string::npos && stat.compare(close, 4, ") Z ") == 0;
}

bool processGone(long pid) {
  int status = 0;
  // With WNOHANG there are three answers: the pid when our child has ended and is reaped here, 0
  // when our child still runs, and -1 when it is not our child, in which case exited() decides
  // from outside.
  pid_t reaped = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
  if (reaped == pid) return true;
  return reaped != 0 && exited(pid);
}

bool waitUntilGone(long pid, std::chrono::milliseconds budget) {
  auto deadline = std::chrono::steady_clock::now() + budget;
  while (!processGone(pid)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Fast shutdown, then immediate, then kill: the server goes, whatever state it is in.
void stopPostmaster(long pid) {
  // For the postmaster SIGINT is the fast shutdown, SIGQUIT the immediate one. SIGTERM would wait
  // for clients to disconnect, which connections still open in a test could hold up. The budgets
  // are milliseconds, 20 seconds in the worst case.
  for (auto [signal, budget] : {std::pair{SIGINT, 10000}, {SIGQUIT, 5000}, {SIGKILL, 5000}}) {
    if (kill(static_cast<pid_t>(pid), signal) != 0 && errno == ESRCH) return;
    if (waitUntilGone(pid, std::chrono::milliseconds(budget))) return;
  }
}

// The postmaster's pid and data folder from its postmaster.pid file.
std::pair<long, std::string> postmasterOf(const fs::path& dataFolder) {
  // The file's first line is the pid and its second the data folder. Without a readable number the
  // pid is 0, which callers take as no server.
  std::istringstream lines(readText(dataFolder / "postmaster.pid"));
  std::string pid, folder;
  std::getline(lines, pid);
  std::getline(lines, folder);
  long number = 0;
  try {
    number = pid.empty() ? 0 : std::stol(pid);
  } catch (...) {
  }
  return {number, folder};
}

// The check for a positive pid comes first because kill() with 0 addresses the caller's own
// process group and would make a missing pid look alive.
bool alive(long pid) { return pid > 0 && !exited(pid); }

// The processes whose parent is `pid`, from /proc.
std::vector<long> childrenOf(long pid) {
  std::vector<long> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    std::string stat = readText(entry.path() / "stat");
    std::size_t close = stat.rfind(')');
    // A process can end between the listing and the read, which leaves no usable stat text; it is
    // passed over.
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = 0;
    if (fields >> state >> parent && parent == pid) children.push_back(std::stol(name));
  }
  return children;
}

// Folders this harness left behind in `base` whose test process is gone: their server (a
// postgres process serving exactly that folder) is stopped and the folder removed.
void sweepStaleClusters(const fs::path& base) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(base, ec)) {
    if (!entry.path().filename().string().starts_with(kFolderPrefix)) continue;
    std::string owner = readText(entry.path() / "owner");
    long ownerPid = owner.empty() ? 0 : std::atol(owner.c_str());
    // A folder whose owner still runs is left alone, so several test processes can use the same
    // base at once.
    if (ownerPid == getpid() || alive(ownerPid)) continue;
    auto [pid, folder] = postmasterOf(entry.path() / "data");
    // A pid file can outlive its server and its number may belong to another process by now.
    // Before anything is signalled, the process must be alive, the file must name this very data
    // folder and the command line must contain "postgres".
    std::string command = readText("/proc/" + std::to_string(pid) + "/cmdline");
    if (alive(pid) && folder == (entry.path() / "data").string() &&
        command.find("postgres") != std::string::npos) {
      stopPostmaster(pid);
    }
    fs::remove_all(entry.path(), ec);
  }
}

// Runs inside a signal handler, so it keeps to calls allowed there: kill, signal and raise. It
// cannot wait, hence the immediate shutdown. Restoring the default action and raising again lets
// the process die of the same signal. No destructor runs then, so the folder stays for a later
// sweep.
void stopOnFatalSignal(int signal) {
  if (runningPostmaster > 0) kill(static_cast<pid_t>(runningPostmaster), SIGQUIT);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Where the cluster's folder goes: the temporary folder when the server's user can reach it
// and the socket's path stays short enough, else /tmp.
fs::path clusterBase() {
  fs::path base = fs::temp_directory_path();
  bool reachable = true;
  if (runningAsRoot()) {
    // To reach the folder, the server's user needs search permission on every folder above it.
    // With a base of /root/tmp and /root closed to others, the result is /tmp.
    for (fs::path at = base; !at.empty() && at != at.root_path(); at = at.parent_path()) {
      if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none) reachable = false;
    }
  }
  // A Unix socket's path must fit in 108 bytes on Linux. From a base of 60, "/" and the folder's
  // name add 19 and "/.s.PGSQL.65535" adds 15, which makes 94.
  if (!reachable || base.string().size() > 60) return "/tmp";
  return base;
}

}  // namespace

// Binding with port 0 lets the kernel choose a free port, which getsockname() reads back. After
// the close another process may take it before the server does, so callers should be ready to try
// again.
int unusedLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    std::abort();
  }
  close(fd);
  return ntohs(address.sin_port);
}

namespace {

std::string quotedSetting(const fs::path& path) { return "'" + path.string() + "'"; }

}  // namespace

PgTestCluster& PgTestCluster::shared() {
  // The static's initialiser runs once, even when several threads arrive together. A failed start
  // is kept in startError_ and reported on each call, and the cluster is returned all the same.
  static PgTestCluster* cluster = [] {
    static PgTestCluster made;  // destroyed when the run ends, which stops the server
    made.create();
    return &made;
  }();
  if (!cluster->startError_.empty()) reportClusterFailure("test PostgreSQL cluster: " + cluster->startError_);
  return *cluster;
}

// The server stops before its files are removed. root_ is empty when create() gave up before
// making a folder, and then there is nothing to delete.
PgTestCluster::~PgTestCluster() {
  stop();
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

void PgTestCluster::create() {
  binFolder_ = findServerPrograms();
  if (binFolder_.empty()) {
    startError_ = "no PostgreSQL server programs (initdb, pg_ctl, postgres); install the postgresql package";
    return;
  }
  if (runningAsRoot() && getpwnam(kServerUser) == nullptr) {
    startError_ = "running as root, but there is no \"postgres\" user to run the server";
    return;
  }
  // Orphans (the postmaster once pg_ctl has left) become this process's children, so that
  // stopping reaps them.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  fs::path base = clusterBase();
  sweepStaleClusters(base);
  // mkdtemp() replaces the six X in place, so pattern holds the real folder's name afterwards.
  std::string pattern = (base / (std::string(kFolderPrefix) + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) {
    startError_ = "cannot make a folder in " + base.string();
    return;
  }
  root_ = socketFolder_ = pattern;
  dataFolder_ = root_ / "data";
  writeText(root_ / "owner", std::to_string(getpid()));
  // mkdtemp() makes a folder that its owner alone can enter. As root, it has to be handed over
  // before initdb runs as the server's user.
  giveToServer(root_);
  fs::path log = root_ / "setup.log";
  if (runProgram({(binFolder_ / "initdb").string(), "-D", dataFolder_.string(), "-U", "postgres", "-A",
                  "trust", "--no-locale", "-E", "UTF8", "--no-sync"},
                 log) != 0) {
    startError_ = "initdb failed: " + readText(log);
    return;
  }
  certificate_ = root_ / "server.crt";
  makeTestCertificate(root_ / "server.key", certificate_, "localhost", "DNS:localhost,IP:127.0.0.1");
  // PostgreSQL refuses to start with a key file that its own user owns if group or others have
  // access to it.
  fs::permissions(root_ / "server.key", fs::perms::owner_read | fs::perms::owner_write);
  giveToServer(root_ / "server.key");
  // Password users first: the first matching line decides.
  writeText(dataFolder_ / "pg_hba.conf",
            "local   all +password_users              scram-sha-256\n"
            "local   all all                          trust\n"
            "hostssl all +password_users 127.0.0.1/32 scram-sha-256\n"
            "hostssl all all             127.0.0.1/32 trust\n");
  // The last value of a setting wins, so the include at the end overrides what initdb wrote. It is
  // appended once, while the included file is written again for each attempt.
  std::ofstream(dataFolder_ / "postgresql.conf", std::ios::app) << "include 'tarnwick-test.conf'\n";
  // A new port is chosen for each of up to three attempts, since the one before may have been
  // taken between the probe and the start.
  for (int attempt = 0; attempt < 3 && !running(); ++attempt) {
    port_ = unusedLoopbackPort();
    // The three "off" settings give up durability for speed. With synchronous_commit off, the last
    // commits before kill() may be missing after the next start, while the fast shutdown in stop()
    // writes them out.
    writeText(dataFolder_ / "tarnwick-test.conf",
              "listen_addresses = '127.0.0.1'\n"
              "port = " +
                  std::to_string(port_) +
                  "\n"
                  "unix_socket_directories = " +
                  quotedSetting(socketFolder_) +
                  "\n"
                  "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                  "ssl = on\nssl_cert_file = " +
                  quotedSetting(certificate_) +
                  "\n"
                  "ssl_key_file = " +
                  quotedSetting(root_ / "server.key") +
                  "\n"
                  "max_connections = 40\nshared_buffers = 16MB\n");
    giveToServer(dataFolder_ / "tarnwick-test.conf");
    start();
  }
  // The reason is already in startError_, which shared() reports. The signal handlers are
  // installed only once there is a server to stop.
  if (!running()) return;
  std::signal(SIGSEGV, stopOnFatalSignal);
  std::signal(SIGABRT, stopOnFatalSignal);
  std::signal(SIGBUS, stopOnFatalSignal);
  std::signal(SIGFPE, stopOnFatalSignal);
  std::signal(SIGILL, stopOnFatalSignal);
  std::signal(SIGTERM, stopOnFatalSignal);
  std::signal(SIGINT, stopOnFatalSignal);
  // The group that the "+password_users" lines in pg_hba.conf refer to. Members must give a
  // password; other roles get in by trust.
  admin("postgres", "CREATE ROLE password_users NOLOGIN");
}

void PgTestCluster::start() {
  if (running()) return;
  fs::path log = root_ / "setup.log";
  // With -w, pg_ctl returns once the server accepts connections, or fails after 30 seconds. It
  // then exits and leaves the postmaster running, which is why the pid is read from postmaster.pid
  // afterwards.
  if (runProgram({(binFolder_ / "pg_ctl").string(), "-D", dataFolder_.string(), "-l",
                  (root_ / "server.log").string(), "-w", "-t", "30", "-s", "start"},
                 log) != 0) {
    startError_ = "pg_ctl start failed: " + readText(log) + readText(root_ / "server.log");
    return;
  }
  postmasterPid_ = postmasterOf(dataFolder_).first;
  runningPostmaster = static_cast<std::sig_atomic_t>(postmasterPid_);
  // Success clears the error of an earlier attempt; otherwise shared() would go on reporting it.
  startError_ = postmasterPid_ > 0 ? "" : "pg_ctl started a server without a postmaster.pid";
}

void PgTestCluster::stop() {
  if (!running()) return;
  // The pids are cleared after the server has gone, so a fatal signal during the wait still
  // reaches it.
  stopPostmaster(postmasterPid_);
  postmasterPid_ = 0;
  runningPostmaster = 0;
}

// Ends the server as a crash would, with no shutdown. The data folder stays, so the next start()
// goes through crash recovery. Inside this method the system call has to be written ::kill,
// because the member hides it.
void PgTestCluster::kill() {
  if (!running()) return;
  const long postmaster = postmasterPid_;
  // Held still first, so that it starts no process between the listing and the kill.
  ::kill(static_cast<pid_t>(postmaster), SIGSTOP);
  std::vector<long> children = childrenOf(postmaster);
  ::kill(static_cast<pid_t>(postmaster), SIGKILL);
  for (long child : children) ::kill(static_cast<pid_t>(child), SIGKILL);
  // Orphaned children come to this process (a subreaper), which reaps them here; a server
  // process still attached to the old shared memory would keep the next start from running.
  bool gone = waitUntilGone(postmaster, std::chrono::seconds(10));
  // The wait stands left of &&, so it runs for every child even after an earlier one failed to end
  // in time.
  for (long child : children) gone = waitUntilGone(child, std::chrono::seconds(10)) && gone;
  if (!gone) reportClusterFailure("test PostgreSQL cluster: killed processes did not end");
  postmasterPid_ = 0;
  runningPostmaster = 0;
}

// PostgreSQL builds the socket's name from the port in this way, so the path changes with port_.
fs::path PgTestCluster::socketFile() const { return socketFolder_ / (".s.PGSQL." + std::to_string(port_)); }

std::vector<std::vector<std::string>> PgTestCluster::admin(const std::string& database,
                                                           const std::string& sql) {
  std::string port = std::to_string(port_);
  // The two arrays run in parallel and end with a null. A host that begins with a slash makes
  // libpq use the Unix socket in that folder instead of TCP.
  const char* keys[] = {"host", "port", "dbname", "user", "sslmode", "connect_timeout", nullptr};
  const char* values[] = {
      socketFolder_.c_str(), port.c_str(), database.c_str(), "postgres", "disable", "5", nullptr};
  PGconn* connection = PQconnectdbParams(keys, values, 0);
  std::vector<std::vector<std::string>> rows;
  if (PQstatus(connection) != CONNECTION_OK) {
    reportClusterFailure(std::string("admin connection: ") + PQerrorMessage(connection));
    PQfinish(connection);
    return rows;
  }
  // Without a processor of its own, libpq prints notices to stderr.
  PQsetNoticeProcessor(
      connection, [](void*, const char*) {}, nullptr);
  // PQexec runs several statements separated by semicolons as one transaction unless they contain
  // their own BEGIN or COMMIT, and returns the result of the last one.
  PGresult* result = PQexec(connection, sql.c_str());
  ExecStatusType status = PQresultStatus(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    reportClusterFailure("admin SQL " + sql + ": " + PQerrorMessage(connection));
  } else {
    // A command without a result set has no tuples and gives an empty list. PQgetvalue returns ""
    // for NULL, so NULL and empty text look the same to callers.
    for (int row = 0; row < PQntuples(result); ++row) {
      rows.emplace_back();
      for (int column = 0; column < PQnfields(result); ++column)
        rows.back().push_back(PQgetvalue(result, row, column));
    }
  }
  PQclear(result);
  PQfinish(connection);
  return rows;
}

std::string PgTestCluster::createDatabase() {
  std::string name = "test_" + std::to_string(++databases_);
  // FILE_COPY copies the template's files as a whole instead of writing their blocks to the
  // write-ahead log. The counter keeps names apart within the run: test_1, test_2 and so on.
  admin("postgres", "CREATE DATABASE " + name + " STRATEGY = FILE_COPY");
  return name;
}

// Membership in password_users is what makes the scram-sha-256 lines of pg_hba.conf apply to the
// role, over the socket and over TLS alike.
void PgTestCluster::createPasswordRole(const std::string& role, const std::string& password) {
  // Test names only: letters, digits and underscores, so plain splicing is safe here.
  admin("postgres", "CREATE ROLE " + role + " LOGIN PASSWORD '" + password + "' IN ROLE password_users");
}

TeamSetting clusterSocketSetting(const std::string& database, const std::string& user) {
  TeamSetting setting;
  // The first call to shared() may start the server, so asking for a setting can take as long as a
  // cluster start. The folder stands as host, which selects the socket.
  setting.host = PgTestCluster::shared().socketFolder().string();
  setting.port = PgTestCluster::shared().port();
  setting.dbname = database;
  setting.user = user;
  setting.seat = "王丽";
  return setting;
}

}  // namespace tb::testing
