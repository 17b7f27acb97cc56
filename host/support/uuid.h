#pragma once
// Random version-4 UUIDs, lower-case 36-character form, from the system's CSPRNG.
// Thread safety: safe from any thread.

#include <string>

namespace tb {

std::string newUuid();

}  // namespace tb
