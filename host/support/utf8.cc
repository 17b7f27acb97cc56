/*
 * Decodes and encodes UTF-8 and compares text without regard to case. The comparing, folding and
 * counting loops all step through text with decodeUtf8, and treat a length of 0 as one invalid
 * byte to pass over, so they always advance. Folding is a simple mapping of one code point to one,
 * covering selected ranges of Latin, Greek and Cyrillic.
 */
#include "support/utf8.h"

namespace tb {

// i must be below text.size(). On a return of 0, out may hold a partial value. Example: C3 A9
// gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& out) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t length;
  char32_t minimum;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII.
  if (b0 >= 0xc2 && b0 <= 0xdf) {
    length = 2, minimum = 0x80, out = b0 & 0x1f;
  } else if (b0 >= 0xe0 && b0 <= 0xef) {
    length = 3, minimum = 0x800, out = b0 & 0x0f;
  } else if (b0 >= 0xf0 && b0 <= 0xf4) {
    length = 4, minimum = 0x10000, out = b0 & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xc0) != 0x80) return 0;
    out = (out << 6) | (b & 0x3f);
  }
  // Refuses overlong forms, such as E0 80 AF for "/" (0x2F, below 0x800), and surrogates, so each
  // code point has one accepted encoding.
  if (out < minimum || out > 0x10ffff || (out >= 0xd800 && out <= 0xdfff)) return 0;
  return length;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xc0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    // U+20AC, for example, splits into 2, 0x02 and 0x2C and becomes E2 82 AC.
    out += static_cast<char>(0xe0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (c & 0x3f));
  }
}

char32_t foldCase(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0x80) return c;
  // 0xD7 is the multiplication sign and 0x3A2 is unassigned; neither has a small form.
  if ((c >= 0xc0 && c <= 0xde && c != 0xd7) || (c >= 0x391 && c <= 0x3ab && c != 0x3a2) ||
      (c >= 0x410 && c <= 0x42f) || (c >= 0xff21 && c <= 0xff3a)) {
    return c + 0x20;
  }
  if (c >= 0x400 && c <= 0x40f) return c + 0x50;
  if (c == 0x3c2) return 0x3c3;  // final sigma
  if (c == 0x386) return 0x3ac;  // Greek capitals with tonos
  if (c >= 0x388 && c <= 0x38a) return c + 0x25;
  if (c == 0x38c) return 0x3cc;
  if (c == 0x38e || c == 0x38f) return c + 0x3f;
  if (c == 0x212a) return 'k';
  if (c == 0x17f) return 's';
  // Must precede the even/odd rule below, which would turn 0x130 into 0x131.
  if (c == 0x130 || c == 0x131) return c;  // dotted and dotless i have no simple pair
  // Latin Extended-A pairs capital/small as even/odd, shifted by one in 0x139–0x148 and
  // 0x179–0x17e.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177)) return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e)) return (c & 1) ? c + 1 : c;
  if (c == 0x178) return 0xff;
  return c;
}

bool equalFold(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t ca = 0, cb = 0;
    std::size_t la = decodeUtf8(a, i, ca), lb = decodeUtf8(b, j, cb);
    // Lifts an invalid byte above the Unicode range, so it equals only the same invalid byte and
    // never a real character.
    if (la == 0) ca = 0x110000 + static_cast<unsigned char>(a[i]), la = 1;
    if (lb == 0) cb = 0x110000 + static_cast<unsigned char>(b[j]), lb = 1;
    if (ca != cb && foldCase(ca) != foldCase(cb)) return false;
    i += la;
    j += lb;
  }
  // Both must be used up; otherwise "ab" would equal "abc".
  return i == a.size() && j == b.size();
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes of multi-byte characters are 0x80 or above, so they pass through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string foldedKey(std::string_view key) {
  std::string out;
  for (std::size_t i = 0; i < key.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(key, i, c);
    if (length == 0) {
      // Invalid bytes are copied as they are, which keeps keys that differ in them apart.
      out.push_back(key[i++]);
      continue;
    }
    appendUtf8(out, foldCase(c));
    i += length;
  }
  return out;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(text, i, c);
    // An invalid byte counts as one, so "a", a lone FF and "b" make 3.
    i += length == 0 ? 1 : length;
  }
  return count;
}

}  // namespace tb
