#include "update/update_health_path.h"

#include <string>

#include "support/clean_path.h"
#include "support/utf8.h"

namespace tb {

namespace {

// From the last dot of the final element; empty when that element has no dot.
std::string_view extension(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (path[i - 1] == '/') break;
    if (path[i - 1] == '.') return path.substr(i - 1);
  }
  return {};
}

}  // namespace

bool validHealthPath(std::string_view path, std::string_view tempDir) {
  if (!path.starts_with('/')) return false;
  const std::string cleaned = cleanPath(path);
  if (!foldedKey(cleaned).starts_with(foldedKey(cleanPath(tempDir)) + "/")) return false;
  return equalFold(extension(cleaned), ".healthy");
}

}  // namespace tb
