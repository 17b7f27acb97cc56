/*
 * Keeps named handlers and runs them with JSON arguments, answering with a CallResult even when a
 * handler throws a C++ exception. A call from text looks up the name, parses strictly, then joins
 * the path for parsed arguments, which checks for an array and runs the handler. The
 * decodeArgument overloads convert single JSON values and return false on a type mismatch.
 */
#include "operation_table.h"

#include <exception>
#include <limits>

namespace tb {

// Names are not checked for duplicates; find returns the earliest entry, so a later one of the
// same name is listed but not called.
void OperationTable::add(std::string name, bool needsWindow, Handler handler) {
  entries_.push_back({std::move(name), needsWindow, std::move(handler)});
}

// The pointer refers into entries_, so a later add may invalidate it.
const OperationTable::Entry* OperationTable::find(std::string_view name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

CallResult OperationTable::call(std::string_view name, const Json& arguments) const {
  const Entry* e = find(name);
  if (e == nullptr) {
    return {CallResult::Status::unknownOperation, "unknown operation " + std::string(name)};
  }
  if (!arguments.is_array()) {
    return {CallResult::Status::badArguments, "arguments must be a JSON array"};
  }
  // A handler that throws must not take the process down: both transports answer it as a
  // failed call carrying the text.
  try {
    return e->handler(arguments);
  } catch (const std::exception& error) {
    return {CallResult::Status::failed, error.what()};
  } catch (...) {
    return {CallResult::Status::failed, "unexpected error in " + std::string(name)};
  }
}

CallResult OperationTable::call(std::string_view name, std::string_view argumentsJson) const {
  // Looked up before parsing, so an unknown name is reported as such even when its arguments are
  // malformed.
  if (find(name) == nullptr) {
    return {CallResult::Status::unknownOperation, "unknown operation " + std::string(name)};
  }
  auto parsed = parseJsonStrict(argumentsJson);
  if (!parsed.ok()) {
    return {CallResult::Status::badArguments, "arguments: " + parsed.error().message};
  }
  return call(name, parsed.value());
}

bool OperationTable::contains(std::string_view name) const { return find(name) != nullptr; }

bool OperationTable::needsWindow(std::string_view name) const {
  const Entry* e = find(name);
  return e != nullptr && e->needsWindow;
}

std::vector<std::string> OperationTable::names(bool includeWindowOperations) const {
  std::vector<std::string> out;
  for (const auto& e : entries_) {
    if (includeWindowOperations || !e.needsWindow) out.push_back(e.name);
  }
  return out;
}

bool decodeArgument(const Json& in, std::string& out) {
  if (!in.is_string()) return false;
  out = in.get<std::string>();
  return true;
}

bool decodeArgument(const Json& in, std::int64_t& out) {
  if (in.is_number_integer()) {
    // Unsigned values above the signed maximum, such as 9223372036854775808, are refused instead
    // of wrapping to a negative number.
    if (in.is_number_unsigned() &&
        in.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return false;
    }
    out = in.get<std::int64_t>();
    return true;
  }
  // JavaScript has one number type: 3.0 arrives as 3, but 2.5 is not an integer.
  if (in.is_number_float()) {
    double d = in.get<double>();
    // The bounds lie just inside the 64-bit range and are tested first, because casting a double
    // outside it is undefined. 2.5 becomes 2, which differs, so it is refused; NaN fails the
    // comparisons.
    if (d >= -9.2e18 && d <= 9.2e18 && static_cast<double>(static_cast<std::int64_t>(d)) == d) {
      out = static_cast<std::int64_t>(d);
      return true;
    }
  }
  return false;
}

// Integers are accepted too; beyond 2^53 they may be rounded.
bool decodeArgument(const Json& in, double& out) {
  if (!in.is_number()) return false;
  out = in.get<double>();
  return true;
}

bool decodeArgument(const Json& in, bool& out) {
  if (!in.is_boolean()) return false;
  out = in.get<bool>();
  return true;
}

bool decodeArgument(const Json& in, std::vector<std::string>& out) {
  // Unlike the other overloads, this one changes out on failure: ["a", 5] returns false and leaves
  // "a" in it.
  out.clear();
  if (in.is_null()) return true;  // an absent list, as JSON.stringify writes it
  if (!in.is_array()) return false;
  for (const auto& item : in) {
    if (!item.is_string()) return false;
    out.push_back(item.get<std::string>());
  }
  return true;
}

}  // namespace tb
