/*
 * Rewrites JSON text as pure ASCII by copying ASCII runs whole and escaping each character between
 * them. Text that is already ASCII returns early without a second buffer.
 */
#include "serve/ascii_json.h"

#include <algorithm>

#include "support/utf8.h"

namespace tb::serve {

namespace {

void appendEscape(std::string& out, char32_t unit) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15],
                         kHex[(unit >> 4) & 15], kHex[unit & 15]};
  out.append(escape, sizeof escape);
}

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

}  // namespace

std::string asciiJson(std::string json) {
  auto next = std::find_if_not(json.begin(), json.end(), isAscii);
  if (next == json.end()) return json;
  std::string out;
  out.reserve(json.size() + json.size() / 4);
  std::size_t i = 0;
  while (i < json.size()) {
    const std::size_t other = static_cast<std::size_t>(
        std::find_if_not(json.begin() + static_cast<std::ptrdiff_t>(i), json.end(), isAscii) -
        json.begin());
    out.append(json, i, other - i);
    if (other == json.size()) break;
    char32_t c = 0;
    const std::size_t length = decodeUtf8(json, other, c);
    // Invalid UTF-8 abandons the partial output and returns the untouched input.
    if (length == 0) return json;
    if (c > 0xffff) {
      // U+1F600 less 0x10000 is 0xf600; its upper bits give d83d and its low ten bits de00, the
      // surrogate pair.
      c -= 0x10000;
      appendEscape(out, 0xd800 + (c >> 10));
      appendEscape(out, 0xdc00 + (c & 0x3ff));
    } else {
      appendEscape(out, c);
    }
    i = other + length;
  }
  return out;
}

}  // namespace tb::serve
