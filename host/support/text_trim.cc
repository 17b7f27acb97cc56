#include "support/text_trim.h"

#include <cstddef>

#include "support/utf8.h"

namespace tb {

bool isWhiteSpace(char32_t c) {
  switch (c) {
    case U'\t': case U'\n': case U'\v': case U'\f': case U'\r': case U' ':
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F: case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

// Length of the white-space character at the start of `text`, 0 when there is none.
std::size_t leadingSpaceLength(std::string_view text) {
  char32_t c = 0;
  std::size_t length = decodeUtf8(text, 0, c);
  return length != 0 && isWhiteSpace(c) ? length : 0;
}

// Length of the white-space character at the end of `text`, 0 when there is none.
std::size_t trailingSpaceLength(std::string_view text) {
  std::size_t start = text.size();
  // A UTF-8 sequence is a lead byte followed by at most three continuation bytes.
  for (int back = 0; back < 4 && start > 0; ++back) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  char32_t c = 0;
  std::size_t length = decodeUtf8(text, start, c);
  if (length == 0 || start + length != text.size()) return 0;
  return isWhiteSpace(c) ? length : 0;
}

}  // namespace

std::string_view trimSpace(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = leadingSpaceLength(text);
    if (length == 0) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    std::size_t length = trailingSpaceLength(text);
    if (length == 0) break;
    text.remove_suffix(length);
  }
  return text;
}

}  // namespace tb
