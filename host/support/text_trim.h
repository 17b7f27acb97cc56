#pragma once
// Trimming of surrounding white space as users and command lines produce it: ASCII blanks
// and the Unicode White_Space characters (NEL, NO-BREAK SPACE, ideographic space ...).
// Thread safety: pure functions.

#include <string_view>

namespace tb {

bool isWhiteSpace(char32_t codePoint);

// `text` without leading and trailing white space. Bytes that are not valid UTF-8 are never
// white space, so trimming stops at them.
std::string_view trimSpace(std::string_view text);

}  // namespace tb
