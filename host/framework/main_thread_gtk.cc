// Moving work onto the GTK main thread (WebView2 counterpart: the UI thread's dispatcher).
#include <future>
#include <thread>

#include "framework/backend_gtk.h"

namespace tb::framework::gtk::main_thread {

namespace {

std::atomic<std::thread::id> mainThreadId{};

gboolean runPosted(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void deletePosted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void adoptCurrentThread() { mainThreadId = std::this_thread::get_id(); }

bool isCurrent() { return mainThreadId.load() == std::this_thread::get_id(); }

void post(std::function<void()> fn) {
  // An idle source, never an immediate call: posting from the main thread must not re-enter.
  g_idle_add_full(G_PRIORITY_DEFAULT, runPosted, new std::function<void()>(std::move(fn)),
                  deletePosted);
}

void invokeAndWait(const std::function<void()>& fn) {
  if (isCurrent()) {
    fn();
    return;
  }
  std::promise<void> done;
  post([&] {
    fn();
    done.set_value();
  });
  done.get_future().wait();
}

}  // namespace tb::framework::gtk::main_thread
