#pragma once
// From the chat model's message content to the result the interface receives: fence
// removal, type normalisation, decoding, sanitising and recovery from the pasted text.
// Never fails on odd values inside a well-formed answer; fails only when the content is not
// a JSON object or a known member has a type the normalisers leave alone.
// Thread safety: pure functions.

#include <string_view>

#include "extraction/recognition_records.h"
#include "support/result.h"

namespace tb {

// `pastedText` is the user's text as received (untrimmed). Errors:
// "normalize DeepSeek document data: %w", "DeepSeek returned invalid structured data: %w".
Result<RecognitionResult> documentResultFromContent(std::string_view toolId,
                                                    std::string_view pastedText,
                                                    std::string_view content);

// Errors: "normalize DeepSeek customer data: %w",
// "DeepSeek returned invalid structured data: %w".
Result<CustomerRecognitionResult> customerResultFromContent(std::string_view pastedText,
                                                            std::string_view content);

}  // namespace tb
