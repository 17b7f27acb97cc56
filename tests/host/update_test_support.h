#pragma once
// A release key made for tests and manifests signed with it.

#include <string>

#include "support/base64.h"
#include "support/crypto.h"
#include "support/json.h"
#include "update/update_config.h"
#include "update/update_manifest.h"

namespace tb::testing {

inline std::string testSeed() { return std::string(32, '\x2a'); }
inline std::string otherSeed() { return std::string(32, '\x07'); }
inline std::string publicKeyBase64(const std::string& seed = testSeed()) {
  return encodeBase64(ed25519PublicKeyFromSeed(seed));
}

// Valid settings for the default brand's stable channel, signed with the test key.
inline UpdateSettings testUpdateSettings(std::string version = "0.3.7") {
  return UpdateSettings{std::move(version), "updates.test", "https://updates.test/stable/latest.json",
                        "updates.test,downloads.test", publicKeyBase64()};
}

inline UpdateManifest sampleManifest() {
  UpdateManifest m;
  m.version = "0.4.0";
  m.channel = "stable";
  m.publishedAt = "2026-12-01T08:00:00Z";
  m.minimumSupportedVersion = "0.3.0";
  m.downloadUrl = "https://updates.test/stable/0.4.0/tarnwick-box";
  m.sha256 = std::string(64, 'a');
  m.size = 1024;
  m.releaseNotes = std::vector<std::string>{"修复单据导出"};
  return m;
}

// The manifest as JSON with a signature over the current (or the legacy) payload.
inline Json signedManifestJson(UpdateManifest m, bool legacy = false, const std::string& seed = testSeed()) {
  const std::string payload = legacy ? legacyPlatformManifestSigningPayload(m) : manifestSigningPayload(m);
  m.signature = encodeBase64(signEd25519(seed, payload));
  Json json = toJson(m);
  if (legacy) json.erase("channel");
  return json;
}

inline std::string signedManifest(const UpdateManifest& m, bool legacy = false) {
  return encodeJson(signedManifestJson(m, legacy));
}

inline ManifestExpectations stableExpectations() {
  return ManifestExpectations{"0.3.7", publicKeyBase64(), "stable", {"updates.test", "downloads.test"},
                              "https://updates.test/stable/"};
}

}  // namespace tb::testing
