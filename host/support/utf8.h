#pragma once
// UTF-8 decoding shared by the quoting and JSON writers, and simple case folding for
// case-insensitive key matching.
// Thread safety: pure functions.

#include <cstddef>
#include <string>
#include <string_view>

namespace tb {

// Decodes the UTF-8 sequence starting at `text[i]` into `out` and returns its length in
// bytes; returns 0 when the bytes there are not valid UTF-8 (overlong forms, surrogates,
// truncated sequences and values above U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& out);

void appendUtf8(std::string& out, char32_t codePoint);

// A control character: C0 (NUL included), DEL or C1.
constexpr bool isControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Simple case folding: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic, full-width Latin,
// plus KELVIN SIGN → k and LONG S → s. Other code points fold to themselves.
char32_t foldCase(char32_t codePoint);

// Only A-Z change; every other byte, UTF-8 sequences included, stays as it is.
std::string lowerAscii(std::string_view text);

// The text with every code point case-folded: two keys are equalFold exactly when their
// folded forms are equal. Invalid UTF-8 bytes are kept as they are.
std::string foldedKey(std::string_view key);

// Equal after simple case folding; invalid UTF-8 bytes compare as themselves.
bool equalFold(std::string_view a, std::string_view b);
// Code points; each byte of invalid UTF-8 counts as one.
std::size_t codePointCount(std::string_view text);

}  // namespace tb
