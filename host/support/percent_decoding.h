#pragma once
// Percent-escapes of URLs ("%2F" and the like), decoded as they stand: "+" stays "+".
// Thread safety: pure function.

#include <optional>
#include <string>
#include <string_view>

namespace tb {

// `text` with every "%HH" turned into its byte (which may be any byte, NUL included);
// nullopt when a "%" is not followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace tb
