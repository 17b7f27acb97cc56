#include "update_health_path.h"

#include <string>

#include "clean_path.h"
#include "support/utf8.h"

namespace tb {

namespace {

// Case-folded copy for prefix comparison; invalid UTF-8 bytes are kept as they are.
std::string folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(text, i, c);
    if (length == 0) {
      out += text[i++];
      continue;
    }
    appendUtf8(out, foldCase(c));
    i += length;
  }
  return out;
}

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
  if (!folded(cleaned).starts_with(folded(cleanPath(tempDir)) + "/")) return false;
  return equalFold(extension(cleaned), ".healthy");
}

}  // namespace tb
