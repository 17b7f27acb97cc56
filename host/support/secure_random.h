#pragma once
// Randomness for secrets, straight from the operating system.
// Thread safety: safe from any thread.

#include <cstddef>
#include <string>

namespace tb {

// `count` bytes from the system's cryptographic random source. Ends the process when the
// system cannot provide them: carrying on with a guessable secret would be worse.
std::string secureRandomBytes(std::size_t count);

}  // namespace tb
