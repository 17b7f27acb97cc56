#pragma once
// Serve mode under test: an in-process server on a thread of its own, the real executable
// with its output on a pipe, and a raw loopback client for requests no HTTP library sends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "framework/asset_pack.h"
#include "framework/operation_table.h"
#include "serve/serve_mode.h"

extern char** environ;

namespace tb::testing {

inline constexpr const char* kServeToken = "test-token_0123456789abcdefghijkl";
inline const std::string kServeBearer = std::string("Bearer ") + kServeToken;

// Options for a server on `port` (0: any free one) with the test token.
inline serve::ServeOptions serveOptions(int port, serve::ServeLimits limits = {},
                                        std::string token = kServeToken) {
  serve::ServeOptions options;
  options.port = port;
  options.token = std::move(token);
  options.limits = limits;
  return options;
}

// runServeMode on a thread of its own, stopped and joined on destruction.
class ServerThread {
 public:
  ServerThread(const OperationTable& operations, const framework::AssetTree& assets,
               serve::ServeOptions options) {
    std::promise<int> listening;
    std::future<int> port = listening.get_future();
    thread_ = std::thread([&operations, &assets, options, &listening, this] {
      status_ = serve::runServeMode(operations, assets, options,
                                    [&listening](int port) { listening.set_value(port); });
      if (!status_.ok()) listening.set_value(-1);
    });
    if (port.wait_for(std::chrono::seconds(30)) == std::future_status::ready) port_ = port.get();
  }
  ~ServerThread() { stopAndJoin(); }

  int port() const { return port_; }
  const Status& stopAndJoin() {
    if (thread_.joinable()) {
      serve::requestStop();
      thread_.join();
    }
    return status_;
  }
  // For a stop that comes from elsewhere (a signal).
  const Status& join() {
    if (thread_.joinable()) thread_.join();
    return status_;
  }

 private:
  std::thread thread_;
  int port_ = -1;
  Status status_;
};

inline sockaddr_in loopbackAddress(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port that was free a moment ago.
inline int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopbackAddress(0);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// A fixture that serves a packed asset tree in process, stopped (and its status checked) when
// the test ends.
class ServedTreeTest : public ::testing::Test {
 protected:
  // `operations` must outlive the test.
  void serve(const OperationTable& operations, std::vector<framework::PackedFile> files,
             serve::ServeOptions options) {
    Result<std::string> blob = framework::writePack(std::move(files));
    ASSERT_TRUE(blob.ok()) << blob.error().message;
    blob_ = std::move(blob).value();
    Result<framework::AssetTree> tree = framework::AssetTree::fromPack(blob_);
    ASSERT_TRUE(tree.ok()) << tree.error().message;
    assets_ = std::move(tree).value();
    server_.emplace(operations, assets_, std::move(options));
    ASSERT_GT(server_->port(), 0);
  }
  void TearDown() override {
    if (server_) {
      const Status& status = server_->stopAndJoin();
      EXPECT_TRUE(status.ok()) << status.error().message;
    }
  }

  int port() const { return server_->port(); }

 private:
  std::string blob_;
  framework::AssetTree assets_;
  std::optional<ServerThread> server_;
};

// A loopback port that a listening socket holds for the life of the object.
class TakenPort {
 public:
  TakenPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(fd_, 1) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~TakenPort() { close(fd_); }
  TakenPort(const TakenPort&) = delete;
  TakenPort& operator=(const TakenPort&) = delete;

  int port() const { return port_; }  // 0 when it could not be taken

 private:
  int fd_;
  int port_ = 0;
};

// One TCP connection to 127.0.0.1 that sends whatever bytes it is given and keeps what the
// server answers, so that a test can go on writing after the server has answered.
class RawClient {
 public:
  // From `source`, a loopback address such as "127.0.0.2", when given.
  explicit RawClient(int port, const char* source = nullptr)
      : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address = loopbackAddress(port);
    if (fd_ >= 0 && ((source && !bindTo(source)) ||
                     connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return fd_ >= 0; }

  // Writes all of `bytes`, reading the answer meanwhile; false once the server closed or
  // reset the connection (or nothing could be written for `stall`).
  bool send(std::string_view bytes, std::chrono::milliseconds stall = std::chrono::seconds(10)) {
    while (!bytes.empty() && open_) {
      pollfd ready{fd_, POLLIN | POLLOUT, 0};
      if (poll(&ready, 1, static_cast<int>(stall.count())) <= 0) return false;
      if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) && !readSome()) break;
      if (!(ready.revents & POLLOUT)) continue;
      const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) break;
      bytesSent_ += static_cast<std::size_t>(sent);
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return bytes.empty() && open_;
  }

  // The answer so far, after waiting up to `wait` for the server to close the connection.
  const std::string& answer(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    return readUntil(wait, [] { return false; });
  }

  // The answer so far, after waiting up to `wait` for it to hold `text` (or to end).
  const std::string& answerUntil(std::string_view text, std::chrono::milliseconds wait) {
    return readUntil(wait, [this, text] { return answer_.find(text) != std::string::npos; });
  }

  // Whether the server still holds the connection open, reading what has come meanwhile
  // without waiting.
  bool checkOpen() {
    pollfd ready{fd_, POLLIN, 0};
    while (open_ && poll(&ready, 1, 0) > 0 && readSome()) {
    }
    return open_;
  }

  // The status line's code of the answer so far, or 0.
  int status() const {
    if (!answer_.starts_with("HTTP/1.1 ") || answer_.size() < 12) return 0;
    return std::stoi(answer_.substr(9, 3));
  }

  std::size_t bytesSent() const { return bytesSent_; }
  bool open() const { return open_; }

 private:
  bool bindTo(const char* source) {
    sockaddr_in address = loopbackAddress(0);
    return inet_pton(AF_INET, source, &address.sin_addr) == 1 &&
           bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }

  template <typename Done>
  const std::string& readUntil(std::chrono::milliseconds wait, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (open_ && !done() && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 20) > 0 && !readSome()) break;
    }
    return answer_;
  }

  bool readSome() {
    char buffer[16384];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got > 0) {
      answer_.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    open_ = false;
    return false;
  }

  int fd_;
  std::atomic<bool> open_{true};  // read by other threads
  std::size_t bytesSent_ = 0;
  std::string answer_;
};

// An operation "Hold" that runs until the test releases it (or for 30 s), for connections
// whose request is being handled.
class HeldCalls {
 public:
  void addTo(OperationTable& table) {
    table.add("Hold", false, bindArguments<>([this] {
                std::unique_lock lock(mutex_);
                ++running_;
                changed_.notify_all();
                changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
                --running_;
              }));
  }
  // Whether `count` calls are running within `limit`.
  bool running(int count, std::chrono::seconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return running_ >= count; });
  }
  // Lets every call end, and every later one end at once.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
  bool released_ = false;
};

// A raw POST of `body` to /api/`operation` with the test token; the connection is kept.
inline std::string tokenPost(int port, const std::string& operation, const std::string& body) {
  return "POST /api/" + operation + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nAuthorization: " + kServeBearer + "\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The port and token of the line serve mode announces itself with; nullopt for another line.
struct ServingAddress {
  int port;
  std::string token;
};
inline std::optional<ServingAddress> servingAddress(const std::string& line) {
  static const std::regex announced(
      R"(Tarnwick Box is serving at http://127\.0\.0\.1:([0-9]+)/#token=([A-Za-z0-9_-]+))");
  std::smatch match;
  if (!std::regex_match(line, match, announced)) return std::nullopt;
  return ServingAddress{std::stoi(match[1]), match[2]};
}

// `tarnwick-box` with its standard output (and, when asked, its standard error) on a pipe;
// killed if a test leaves it running.
class ServeProcess {
 public:
  explicit ServeProcess(const std::vector<std::string>& args, bool errorsToo = false) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (errorsToo) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<std::string> argv = {TARNWICK_EXECUTABLE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    if (posix_spawn(&pid_, TARNWICK_EXECUTABLE, &actions, nullptr, pointers.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~ServeProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The first line of the output, without its line feed; nullopt on end or timeout.
  std::optional<std::string> firstLine(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd readable{out_, POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      char c;
      if (read(out_, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line += c;
    }
    return std::nullopt;
  }

  // The wait status once the process has ended; nullopt on timeout.
  std::optional<int> waitForExit(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace tb::testing
