#pragma once
// SHA-256 and Ed25519 (RFC 8032, plain, no pre-hash or context) over libsodium, and
// lower-case hexadecimal. Thread safety: pure functions; a Sha256 object belongs to one
// thread at a time.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tb {

inline constexpr std::size_t kEd25519PublicKeyBytes = 32;
inline constexpr std::size_t kEd25519SignatureBytes = 64;
inline constexpr std::size_t kEd25519SeedBytes = 32;

// Incremental SHA-256.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(std::string_view bytes);
  // Lower-case hexadecimal digest; the object must not be used afterwards.
  std::string finishHex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string sha256Hex(std::string_view bytes);
std::string lowerHex(std::string_view bytes);

// True when `signature` (64 bytes) signs `message` under `publicKey` (32 bytes).
bool verifyEd25519(std::string_view publicKey, std::string_view signature, std::string_view message);

// Signing, for the release tool and tests: the 32-byte seed determines the key pair.
std::string ed25519PublicKeyFromSeed(std::string_view seed);
std::string signEd25519(std::string_view seed, std::string_view message);

}  // namespace tb
