#pragma once
// A loopback HTTP server on 127.0.0.1 that plays the AI chat service in tests.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "support/json.h"
#include "test_folders.h"

namespace tb::testing {

using namespace std::chrono_literals;

// A chat-completions answer whose first choice carries `content`.
inline std::string chatAnswer(const std::string& content) {
  return encodeJson(Json::object(
      {{"id", "x"},
       {"choices", Json::array({Json::object(
                       {{"index", 0},
                        {"message", Json::object({{"role", "assistant"}, {"content", content}})}})})}}));
}

// Clears the proxy settings while it lives, so that a client talks to 127.0.0.1 directly.
class NoProxy {
 public:
  NoProxy() {
    for (const char* proxy : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                              "all_proxy", "ALL_PROXY"}) {
      environment_.unset(proxy);
    }
  }

 private:
  ScopedEnvironment environment_;
};

// Plays the AI service on 127.0.0.1: each path answers in its own way, and the last
// request is kept for inspection.
class FakeChatService {
 public:
  FakeChatService() {
    server_.Post("/chat", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.set_content(nextAnswer(), "application/json");
    });
    server_.Post("/limited", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.status = 429;
      res.set_content(chatAnswer(R"({"fields":{}})"), "application/json");
    });
    server_.Post("/moved", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.set_redirect("/chat", 307);
    });
    server_.Post("/stall", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      waitForRelease();
      res.set_content(chatAnswer("{}"), "application/json");
    });
    server_.Post("/stall-body", [this](const httplib::Request& req, httplib::Response& res) {
      remember(req);
      res.set_chunked_content_provider("application/json",
                                       [this](size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0) return sink.write("{\"choices\":", 11);
                                         waitForRelease();
                                         return false;
                                       });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound and listening already: connections queue until the loop accepts them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() only reaches a loop that runs.
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~FakeChatService() {
    release();
    server_.stop();
    thread_.join();
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void answerWith(std::string body) {
    std::lock_guard<std::mutex> lock(mutex_);
    answer_ = std::move(body);
  }
  int requests() const { return requests_.load(); }
  httplib::Request lastRequest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    releasedChanged_.notify_all();
  }

 private:
  void remember(const httplib::Request& req) {
    std::lock_guard<std::mutex> lock(mutex_);
    last_ = req;
    ++requests_;
  }
  std::string nextAnswer() {
    std::lock_guard<std::mutex> lock(mutex_);
    return answer_;
  }
  void waitForRelease() {
    std::unique_lock<std::mutex> lock(mutex_);
    releasedChanged_.wait_for(lock, 20s, [this] { return released_; });
  }

  NoProxy noProxy_;
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable releasedChanged_;
  bool released_ = false;
  std::string answer_;
  httplib::Request last_;
  std::atomic<int> requests_{0};
};

}  // namespace tb::testing
