#pragma once
// Standard Base64 (RFC 4648, "+" and "/").
// Thread safety: pure functions.

#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

std::string encodeBase64(std::string_view bytes);

// Strict decoders: any character outside the alphabet (white space included), wrong
// padding, or non-zero padding bits fail with a message naming the offending input offset,
// e.g. "illegal base64 data at input byte 4".
Result<std::string> decodeBase64Padded(std::string_view text);
Result<std::string> decodeBase64Unpadded(std::string_view text);

// Padded decoding that skips carriage returns and line feeds anywhere in the text. Unlike
// the strict decoders it ignores non-zero padding bits ("QR==" reads as "A"), as common
// MIME-style encoders expect; any other character outside the alphabet still fails.
Result<std::string> decodeBase64IgnoringLineBreaks(std::string_view text);

}  // namespace tb
