#pragma once
// The signed update manifest: its fields, the exact bytes that are signed, and the checks a
// manifest must pass before anything is downloaded. Thread safety: pure functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace tb {

inline constexpr std::size_t kMaxManifestBytes = 524288;
inline constexpr std::int64_t kMaxUpdateBytes = 524288000;
inline constexpr std::size_t kMaxReleaseNotes = 20;
inline constexpr std::size_t kMaxReleaseNoteLength = 240;  // code points

struct UpdateManifest {
  std::string version;
  std::string channel;
  std::string publishedAt;
  bool mandatory = false;
  std::string minimumSupportedVersion;
  std::string downloadUrl;
  std::string sha256;
  std::int64_t size = 0;
  OptionalList<std::string> releaseNotes;
  std::string signature;
};

// Compact JSON of version, channel, publishedAt, mandatory, minimumSupportedVersion,
// downloadUrl, sha256 (lower-cased), size, releaseNotes; strings escaped as the host writes
// them plus U+2028/U+2029 as \u2028/\u2029.
std::string manifestSigningPayload(const UpdateManifest& manifest);
// The same without "channel" (manifests signed before channels existed).
std::string legacyPlatformManifestSigningPayload(const UpdateManifest& manifest);

// The whole manifest, signature included, as a publisher writes it.
Json toJson(const UpdateManifest& manifest);

struct ManifestExpectations {
  std::string currentVersion;
  std::string publicKey;  // standard Base64 of 32 bytes
  std::string channel;
  std::vector<std::string> allowedHosts;
  std::string downloadPrefix;
};

// One JSON object and nothing but white space after it; unknown keys refused, keys matched
// ignoring letter case, a repeated key keeps its later value. Errors: "更新清单格式无效: %w",
// "更新清单包含多余内容".
Result<UpdateManifest> decodeUpdateManifest(std::string_view body);

// Decodes strictly, verifies the signature and every rule; the first failure decides.
Result<UpdateManifest> parseAndVerifyManifestForChannel(std::string_view body,
                                                        const ManifestExpectations& expected);

// "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)" with every field in range.
bool isRfc3339Time(std::string_view text);

}  // namespace tb
