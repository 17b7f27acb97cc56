/*
 * Computes SHA-256 digests and makes and checks Ed25519 signatures with libsodium. The Sha256
 * constructor, the verification and the key derivation each run the shared one-time initialization
 * before they use the library. Signing and public key export both derive a key pair from the seed,
 * use it and wipe its secret half.
 */
#include "support/crypto.h"

#include <cstdlib>
#include <mutex>

#include <sodium.h>

namespace tb {

namespace {

void initializeSodiumOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // sodium_init() returns 1 when the library is already initialized, so only a negative result
    // is a failure.
    if (sodium_init() < 0) std::abort();  // no safe way on without the library
  });
}

struct KeyPair {
  unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
  unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

// `seed` must hold kEd25519SeedBytes bytes: the library gets just a pointer, and both callers
// check the length first.
KeyPair keyPairFromSeed(std::string_view seed) {
  initializeSodiumOnce();
  KeyPair pair{};
  crypto_sign_seed_keypair(pair.publicKey, pair.secretKey,
                           reinterpret_cast<const unsigned char*>(seed.data()));
  return pair;
}

}  // namespace

struct Sha256::State {
  crypto_hash_sha256_state sodium;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  initializeSodiumOnce();
  crypto_hash_sha256_init(&state_->sodium);
}

// Defaulted here, where State is a complete type, as the unique_ptr needs it to delete the state.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
  crypto_hash_sha256_update(&state_->sodium, reinterpret_cast<const unsigned char*>(bytes.data()),
                            bytes.size());
}

std::string Sha256::finishHex() {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state_->sodium, digest);
  return lowerHex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.finishHex();
}

std::string lowerHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // The high half comes first: byte 0xaf gives 'a' (10) and then 'f' (15).
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0f];
  }
  return out;
}

bool verifyEd25519(std::string_view publicKey, std::string_view signature, std::string_view message) {
  // The library reads fixed numbers of bytes from both pointers, so a shorter view would be read
  // past its end.
  if (publicKey.size() != kEd25519PublicKeyBytes || signature.size() != kEd25519SignatureBytes) {
    return false;
  }
  initializeSodiumOnce();
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(),
                                     reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

std::string ed25519PublicKeyFromSeed(std::string_view seed) {
  // A seed of the wrong length yields an empty string, which callers have to tell apart from a
  // key.
  if (seed.size() != kEd25519SeedBytes) return {};
  KeyPair pair = keyPairFromSeed(seed);
  std::string out(reinterpret_cast<const char*>(pair.publicKey), sizeof pair.publicKey);
  sodium_memzero(pair.secretKey, sizeof pair.secretKey);
  return out;
}

std::string signEd25519(std::string_view seed, std::string_view message) {
  if (seed.size() != kEd25519SeedBytes) return {};
  KeyPair pair = keyPairFromSeed(seed);
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), pair.secretKey);
  // sodium_memzero() is used because a plain memset before the end of a variable's life may be
  // optimized away.
  sodium_memzero(pair.secretKey, sizeof pair.secretKey);
  return std::string(reinterpret_cast<const char*>(signature), sizeof signature);
}

}  // namespace tb
