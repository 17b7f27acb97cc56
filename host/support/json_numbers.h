#pragma once
// Numbers as encodeJson writes them, for writers that stream JSON text themselves.
// Thread safety: pure functions.

#include <cstdint>
#include <string>

namespace tb {

// Appends `value`; a double that is not finite as null.
void appendJsonNumber(std::string& out, double value);
void appendJsonNumber(std::string& out, std::int64_t value);

}  // namespace tb
