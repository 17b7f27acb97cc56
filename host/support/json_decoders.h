#pragma once
// Decoding of the primitive JSON values that operation arguments and records hold. Each
// returns false, leaving `out` unspecified, when `in` is not of the type.
// Records add overloads of decodeArgument in their own headers:
//   bool decodeArgument(const Json& in, MyRecord& out);
// Thread safety: pure functions.

#include <cstdint>
#include <string>
#include <vector>

#include "support/json.h"

namespace tb {

bool decodeArgument(const Json& in, std::string& out);
// Integers, and numbers of integral value that fit (JavaScript writes 3.0 as 3).
bool decodeArgument(const Json& in, std::int64_t& out);
bool decodeArgument(const Json& in, double& out);
bool decodeArgument(const Json& in, bool& out);
// null reads as an empty list.
bool decodeArgument(const Json& in, std::vector<std::string>& out);

}  // namespace tb
