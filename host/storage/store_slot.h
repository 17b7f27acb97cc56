#pragma once
// A lazily opened store: opened on first use, once per process, behind its own lock. A failed
// opening is remembered and returned by every later use; it is never retried, unless it failed
// only for a passing cause (Error::retryable, such as another process's lock): then the next
// use opens again.
// Each use holds a lease on the store: closing the slot (at shut-down) while an operation is
// still running on another thread leaves that operation its store, which closes when the last
// lease ends.
// Thread safety: all methods are safe from any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "support/result.h"

namespace tb {

template <class Store>
using StoreLease = std::shared_ptr<Store>;

template <class Store>
class StoreSlot {
 public:
  using Opener = std::function<Result<std::unique_ptr<Store>>()>;

  // The open store, opening it with `open` when the slot is still empty.
  Result<StoreLease<Store>> get(const Opener& open) {
    std::lock_guard<std::mutex> lock(mu_);
    if (store_) return store_;
    if (error_) return *error_;
    auto opened = open();
    if (!opened.ok()) {
      if (!opened.error().retryable) error_ = opened.error();
      return opened.error();
    }
    store_ = std::move(opened).value();
    return store_;
  }

  std::mutex& mutex() { return mu_; }

  // Forgets an open store, which closes now or when its last lease ends; a cached opening
  // error stays. The caller holds mutex().
  void closeLocked() { store_.reset(); }

  bool isOpen() {
    std::lock_guard<std::mutex> lock(mu_);
    return store_ != nullptr;
  }

 private:
  std::mutex mu_;
  StoreLease<Store> store_;
  std::optional<Error> error_;
};

// Runs `operation` (Store&) -> Result or Status on the leased store, or returns the store's
// opening error.
template <class Store, class F>
auto onStore(Result<StoreLease<Store>> store, F operation) -> decltype(operation(*store.value())) {
  if (!store.ok()) return store.error();
  return operation(*store.value());
}

}  // namespace tb
