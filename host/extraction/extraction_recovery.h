#pragma once
// Recovery from explicit lines: labelled lines of the pasted text ("Buyer: ...", "SKU: ...",
// "RFQ: ...") fill fields the model left empty and, for the buyer's company, override it.
// Patterns use RE2 with leftmost-first matching; a match is the first one in the text.
// Thread safety: pure functions (the compiled patterns are shared, immutable).

#include <string>
#include <string_view>

#include "extraction/recognition_records.h"
#include "support/json.h"

namespace tb {

// Completes sanitised document `fields` (an object) from `text` for `toolId`.
void recoverDocumentFields(std::string_view toolId, std::string_view text, Json& fields);

// Completes a sanitised customer result from `text`; only empty fields are filled.
void recoverCustomerResult(std::string_view text, CustomerRecognitionResult& result);

// Trimmed; "m2", "m²", "sqm" and "平方米" in any letter case become "SQM".
std::string tradeUnit(std::string_view unit);

// Both names lower-cased and reduced to a-z and 0-9; the same when neither is empty, their
// lengths differ by at most 2 and their Levenshtein distance is below 3.
bool likelySameCompany(std::string_view a, std::string_view b);

}  // namespace tb
