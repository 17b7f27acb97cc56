#pragma once
// Record ids: the texts that name a stored product, asset, document, customer or order.
// A product id also names the product's folder of files, and any id may end up in a file
// name, so every id follows one rule that keeps it a single harmless path element: not
// empty, at most 255 bytes, valid UTF-8, no control character (C0 with NUL, DEL, C1), not
// "." or "..", no "/" and no "\".
// Thread safety: pure functions.

#include <cstddef>
#include <string_view>

#include "support/result.h"

namespace tb {

inline constexpr std::size_t kMaxRecordIdBytes = 255;

// Empty when `id` follows the rule; otherwise why not, e.g. "contains a control character".
std::string_view recordIdProblem(std::string_view id);
bool isValidRecordId(std::string_view id);

// For ids that arrive from a caller: "invalid <what>: <problem>" when a given id breaks the
// rule. An empty id passes: new records get a fresh one, and a lookup finds nothing for it.
Status refuseInvalidRecordId(std::string_view id, std::string_view what);

}  // namespace tb
