#pragma once
// The compiled update settings, what they must look like for the running brand, and the
// brand-specific addresses derived from them. Thread safety: pure functions.

#include <string>
#include <string_view>

#include "config/brand.h"
#include "support/result.h"

namespace tb {

struct UpdateSettings {
  std::string appVersion;
  std::string updateHost;
  std::string manifestURL;
  std::string allowedHosts;  // comma-separated
  std::string publicKey;     // standard Base64 of the 32-byte Ed25519 key
};

UpdateSettings compiledUpdateSettings();

// The tenant code used in update paths: the brand's, or "invalid-brand" when it does not
// match the tenant code pattern.
std::string updateTenantCode(const BrandConfig& brand);
// "https://HOST/stable/latest.json", or ".../brands/TENANT/stable/latest.json" for a tenant.
std::string expectedManifestURL(std::string_view updateHost, std::string_view tenantCode);
// "https://HOST/stable/", or "https://HOST/brands/TENANT/stable/" for a tenant.
std::string downloadPrefixFor(std::string_view updateHost, std::string_view tenantCode);

// First failing rule wins: "invalid compiled app version: %w", "invalid compiled brand update
// identity", "platform update channel must be stable", "compiled update manifest URL does not
// match brand: got %q", "compiled update host allowlist is empty", "invalid compiled update
// manifest URL: %w", "invalid compiled update download prefix: %w", "invalid compiled update
// public key".
Status validateCompiledUpdateConfig(const UpdateSettings& settings, const BrandConfig& brand);

}  // namespace tb
