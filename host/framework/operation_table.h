#pragma once
// The table of bound operations: name → handler taking the JSON argument array.
// Both the desktop window and the loopback serve mode call operations only through it.
// Thread safety: after set-up, call() may run from any number of threads at once; handlers
// must be thread-safe themselves.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/json.h"
#include "support/json_decoders.h"
#include "support/result.h"

namespace tb {

struct CallResult {
  enum class Outcome {
    ok,                // body: the result as JSON text ("null" when there is none)
    failed,            // body: the operation's error text
    badArguments,      // body: why the arguments were refused
    unknownOperation,  // body: a short description
  };
  Outcome status = Outcome::ok;
  std::string body;
};

class OperationTable {
 public:
  using Handler = std::function<CallResult(const Json& arguments)>;

  // needsWindow marks operations that only make sense with a desktop window (dialogs,
  // window placement, clipboard, opening files or windows, quitting).
  void add(std::string name, bool needsWindow, Handler handler);

  // `arguments` must be a JSON array; anything else is refused as badArguments. A handler
  // that throws gives `failed` with the exception's text.
  CallResult call(std::string_view name, std::string_view argumentsJson) const;
  CallResult call(std::string_view name, const Json& arguments) const;

  bool contains(std::string_view name) const;
  bool needsWindow(std::string_view name) const;
  // Names in table order; without window operations when `includeWindowOperations` is false.
  std::vector<std::string> names(bool includeWindowOperations) const;

 private:
  struct Entry {
    std::string name;
    bool needsWindow;
    Handler handler;
  };
  const Entry* find(std::string_view name) const;
  std::vector<Entry> entries_;
};

// ---- Result encoding -------------------------------------------------------------------
inline std::string encodeResult(const Json& value) { return encodeJson(value); }
inline std::string encodeResult(const std::string& value) { return encodeJson(Json(value)); }
// A result its producer has already written as JSON text (which must not be null), sent as it is.
struct EncodedJson {
  std::shared_ptr<const std::string> text;
};
inline std::string encodeResult(const EncodedJson& value) { return *value.text; }
// Records add: std::string encodeResult(const MyRecord&) or Json toJson(const MyRecord&); a
// list of records is then an array of toJson.

namespace detail {

template <class T>
CallResult encodeOk(const T& value) {
  if constexpr (requires { encodeResult(value); }) {
    return {CallResult::Outcome::ok, encodeResult(value)};
  } else if constexpr (requires { toJson(*std::begin(value)); }) {  // a list of records
    Json array = Json::array();
    for (const auto& item : value) array.push_back(toJson(item));
    return {CallResult::Outcome::ok, encodeJson(array)};
  } else {
    return {CallResult::Outcome::ok, encodeJson(toJson(value))};
  }
}

template <class R>
CallResult toCallResult(R&& r) {
  using T = std::decay_t<R>;
  if constexpr (std::is_same_v<T, Status>) {
    if (!r.ok()) return {CallResult::Outcome::failed, r.error().message};
    return {CallResult::Outcome::ok, "null"};
  } else if constexpr (requires { r.ok(); r.error(); r.value(); }) {
    if (!r.ok()) return {CallResult::Outcome::failed, r.error().message};
    return encodeOk(r.value());
  } else {
    return encodeOk(r);
  }
}

template <class... Args, std::size_t... I>
bool decodeAll(const Json& arguments, std::tuple<Args...>& out, std::index_sequence<I...>) {
  return (decodeArgument(arguments[I], std::get<I>(out)) && ...);
}

}  // namespace detail

// Wraps `fn(Args...)` as a handler: the argument array must hold exactly sizeof...(Args)
// values of the right JSON types. `fn` returns Status, Result<T>, T or void.
template <class... Args, class F>
OperationTable::Handler bindArguments(F fn) {
  return [fn = std::move(fn)](const Json& arguments) -> CallResult {
    if (!arguments.is_array() || arguments.size() != sizeof...(Args)) {
      return {CallResult::Outcome::badArguments,
              "expected an array of " + std::to_string(sizeof...(Args)) + " argument(s)"};
    }
    std::tuple<std::decay_t<Args>...> values;
    if (!detail::decodeAll(arguments, values, std::index_sequence_for<Args...>{})) {
      return {CallResult::Outcome::badArguments, "argument of the wrong type"};
    }
    if constexpr (std::is_void_v<decltype(std::apply(fn, values))>) {
      std::apply(fn, values);
      return {CallResult::Outcome::ok, "null"};
    } else {
      return detail::toCallResult(std::apply(fn, values));
    }
  };
}

}  // namespace tb
