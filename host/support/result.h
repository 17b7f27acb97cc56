#pragma once
// Error values and results: every fallible call returns one of these; nothing is thrown
// across an operation boundary.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tb {

// A failure described by its message text, exactly as a user or the interface reads it.
struct Error {
  std::string message;
  // The failure is passing: another process held a lock the call needed, and the same call
  // may succeed later. Kept through errorf's %w.
  bool retryable = false;
};

inline bool operator==(const Error& a, const Error& b) { return a.message == b.message; }

// Either a value or an Error. Accessing the wrong side is a programming error (asserts).
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  const Error& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

// Success or an Error, for operations without a result value.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

inline Status okStatus() { return {}; }

}  // namespace tb
