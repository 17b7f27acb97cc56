/*
 * Keeps operations in a vector and runs them by name, turning refusals, results and exceptions
 * into a CallResult. The text form of call checks the name, parses the JSON and passes on to the
 * array form, which looks the name up again and runs the handler. Add the entries before calls
 * begin: nothing here locks, and add may move the entries that find points to.
 */
#include "framework/operation_table.h"

#include <exception>

namespace tb {

void OperationTable::add(std::string name, bool needsWindow, Handler handler) {
  entries_.push_back({std::move(name), needsWindow, std::move(handler)});
}

// Scans in the order of adding, so of two entries with the same name the earlier one answers,
// though names() lists both.
const OperationTable::Entry* OperationTable::find(std::string_view name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

CallResult OperationTable::call(std::string_view name, const Json& arguments) const {
  const Entry* e = find(name);
  if (e == nullptr) {
    return {CallResult::Outcome::unknownOperation, "unknown operation " + std::string(name)};
  }
  if (!arguments.is_array()) {
    return {CallResult::Outcome::badArguments, "arguments must be a JSON array"};
  }
  // A handler that throws must not take the process down: both transports answer it as a
  // failed call carrying the text.
  try {
    return e->handler(arguments);
  } catch (const std::exception& error) {
    return {CallResult::Outcome::failed, error.what()};
  } catch (...) {
    return {CallResult::Outcome::failed, "unexpected error in " + std::string(name)};
  }
}

CallResult OperationTable::call(std::string_view name, std::string_view argumentsJson) const {
  // Looked up before parsing, so an unknown name with broken JSON gives unknownOperation, not
  // badArguments.
  if (find(name) == nullptr) {
    return {CallResult::Outcome::unknownOperation, "unknown operation " + std::string(name)};
  }
  auto parsed = parseJsonStrict(argumentsJson);
  if (!parsed.ok()) {
    return {CallResult::Outcome::badArguments, "arguments: " + parsed.error().message};
  }
  return call(name, parsed.value());
}

bool OperationTable::contains(std::string_view name) const { return find(name) != nullptr; }

// An unknown name gives false too; contains tells the two cases apart.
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

}  // namespace tb
