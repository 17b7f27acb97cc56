/*
 * Builds a version-4 UUID by overwriting the fixed bits in 16 random bytes and printing them as
 * hex.
 */
#include "support/uuid.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "support/secure_random.h"

namespace tb {

std::string newUuid() {
  std::array<std::uint8_t, 16> bytes;
  const std::string random = secureRandomBytes(bytes.size());
  std::memcpy(bytes.data(), random.data(), bytes.size());
  // Keeps the low four bits and sets the high four to 4: 0xab becomes 0x4b.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // variant 10xx
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0f];
  }
  return out;
}

}  // namespace tb
