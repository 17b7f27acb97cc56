#pragma once
// Which health-file paths a freshly updated program may be asked to write: only files
// named "*.healthy" inside the temporary folder, so the flag cannot be used to write
// elsewhere. Thread safety: pure functions.

#include <string_view>

namespace tb {

// True when `path` is absolute, its cleaned form starts (ignoring case) with the cleaned
// `tempDir` followed by "/", and its extension is ".healthy" (ignoring case).
bool validHealthPath(std::string_view path, std::string_view tempDir);

}  // namespace tb
