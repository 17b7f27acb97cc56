#pragma once
// Sanitising of decoded AI answers: only the allowed document keys with values of their
// kind survive; customer values are trimmed, limited and checked against the vocabularies.
// Thread safety: pure functions.

#include "extraction/recognition_records.h"
#include "support/json.h"

namespace tb {

// A new fields object with the allowed keys only (ids, product ids and pictures of items
// never come from the model). `fields` that is not an object gives {}.
Json sanitizeDocumentFields(const Json& fields);

void sanitizeCustomerResult(CustomerRecognitionResult& result);

}  // namespace tb
