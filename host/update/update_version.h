#pragma once
// "x.y.z" version numbers of the self-update. Thread safety: pure functions.

#include <cstdint>
#include <string_view>

#include "support/result.h"

namespace tb {

struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
};

// Surrounding white space is ignored; no leading zeros, prefix or suffix. Errors:
// "版本号 %q 不是 x.y.z 格式", "解析版本号 %q: %w" (a number beyond 64 bits).
Result<Version> parseVersion(std::string_view text);
// -1, 0 or 1 comparing major, minor, patch numerically; parse errors returned.
Result<int> compareVersions(std::string_view a, std::string_view b);

}  // namespace tb
