#pragma once
// The first repairs of a chat model's answer, before it is decoded into a result record:
// removal of a Markdown code fence, and type normalisation of the known keys so that
// numbers written as text, text written as numbers and single concerns instead of lists
// decode. Numbers are read as their literal text (JsonNumbers::literals), so a number that
// stands where text belongs keeps the exact spelling of the answer ("2024001", "1.50").
// Thread safety: pure functions.

#include <string>
#include <string_view>

#include "support/json.h"
#include "support/result.h"

namespace tb {

// Trims white space, drops a leading "```json" (lower case only), then a leading "```" and
// a trailing "```", and trims again.
std::string removeCodeFence(std::string_view content);

// Decodes `text` as a JSON object (or null), normalises the document keys inside `fields`
// and encodes it again. Fails only when the text is not a JSON object: the reader's error.
Result<std::string> normalizeDocumentJson(std::string_view text);

// Likewise for a customer answer: `fields`, `communication` and `analysis`.
Result<std::string> normalizeCustomerJson(std::string_view text);

// The value normalisers on one key of `object` (numbers there as literals). Each either
// leaves the key with a value of its kind or removes it.
void normalizeStringValue(Json& object, std::string_view key);
void normalizeNumberValue(Json& object, std::string_view key);
void normalizeIntegerValue(Json& object, std::string_view key);
void normalizeConcernsValue(Json& object, std::string_view key);

}  // namespace tb
