#include "serve/serve_signals.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace tb::serve {

namespace {

std::atomic<void (*)()> stopHandler{nullptr};
std::atomic<pthread_t> watcherThread{};
std::once_flag watcherStarted;

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  return set;
}

// Runs on whichever thread the kernel picked; pthread_kill is async-signal-safe.
extern "C" void forwardToWatcher(int signal) {
  const int savedErrno = errno;
  pthread_kill(watcherThread.load(), signal);
  errno = savedErrno;
}

void startWatcher(const sigset_t& set) {
  // Started from a thread that blocks the signals, so the watcher blocks them too and only
  // sigwait takes them. It lives as long as the process: the handler below may name it at
  // any time.
  std::thread watcher([set] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      if (void (*handler)() = stopHandler.load()) handler();
    }
  });
  watcherThread = watcher.native_handle();
  watcher.detach();

  struct sigaction action = {};
  action.sa_handler = forwardToWatcher;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void routeStopSignalsTo(void (*onStopSignal)()) {
  stopHandler = onStopSignal;
  const sigset_t set = stopSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::call_once(watcherStarted, startWatcher, set);
}

}  // namespace tb::serve
