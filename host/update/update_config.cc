/*
 * Gathers the compiled update settings, derives a brand's update addresses and checks that the two
 * agree. The tenant code selects the path: brandPath adds nothing for the default tenant and a
 * "/brands/" segment for others, and both address builders use it. validateCompiledUpdateConfig
 * rebuilds the expected addresses from host and brand instead of relying on the compiled URL
 * alone.
 */
#include "update/update_config.h"

#include "config/compiled_settings.h"
#include "support/base64.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/text_trim.h"
#include "update/update_url.h"
#include "update/update_version.h"

namespace tb {

namespace {

std::string brandPath(std::string_view tenantCode) {
  if (tenantCode == kDefaultTenantCode) return "";
  return "/brands/" + std::string(tenantCode);
}

}  // namespace

UpdateSettings compiledUpdateSettings() {
  return UpdateSettings{std::string(compiledAppVersion()), std::string(compiledUpdateHost()),
                        std::string(compiledUpdateManifestURL()), std::string(compiledUpdateAllowedHosts()),
                        std::string(compiledUpdatePublicKey())};
}

std::string updateTenantCode(const BrandConfig& brand) {
  return matchesTenantCodePattern(brand.tenantCode) ? brand.tenantCode : "invalid-brand";
}

std::string expectedManifestURL(std::string_view updateHost, std::string_view tenantCode) {
  return "https://" + std::string(updateHost) + brandPath(tenantCode) + "/stable/latest.json";
}

std::string downloadPrefixFor(std::string_view updateHost, std::string_view tenantCode) {
  return "https://" + std::string(updateHost) + brandPath(tenantCode) + "/stable/";
}

Status validateCompiledUpdateConfig(const UpdateSettings& settings, const BrandConfig& brand) {
  if (Result<Version> version = parseVersion(settings.appVersion); !version.ok()) {
    return errorf("invalid compiled app version: %w", version.error());
  }
  // Must precede the address checks, which put the tenant code into a URL without escaping it.
  if (!matchesTenantCodePattern(brand.tenantCode) || !matchesUpdateChannelPattern(brand.updateChannel)) {
    return Error{"invalid compiled brand update identity"};
  }
  // Other brands may use any channel that fits the pattern; the addresses contain "stable" either
  // way.
  if (brand.tenantCode == kDefaultTenantCode && brand.updateChannel != "stable") {
    return Error{"platform update channel must be stable"};
  }
  // An exact text comparison: a different letter case or an added slash is enough to fail.
  if (settings.manifestURL != expectedManifestURL(settings.updateHost, brand.tenantCode)) {
    return errorf("compiled update manifest URL does not match brand: got %q", settings.manifestURL);
  }
  const std::vector<std::string> hosts = splitAllowedHosts(settings.allowedHosts);
  if (hosts.empty()) return Error{"compiled update host allowlist is empty"};
  if (Status url = validateHTTPSURL(settings.manifestURL, hosts); !url.ok()) {
    return errorf("invalid compiled update manifest URL: %w", url.error());
  }
  const std::string prefix = downloadPrefixFor(settings.updateHost, brand.tenantCode);
  if (Status url = validateHTTPSURL(prefix, hosts); !url.ok()) {
    return errorf("invalid compiled update download prefix: %w", url.error());
  }
  Result<std::string> key = decodeBase64Padded(trimSpace(settings.publicKey));
  // Valid Base64 is not enough; text that decodes to 31 bytes is refused as well.
  if (!key.ok() || key->size() != kEd25519PublicKeyBytes) return Error{"invalid compiled update public key"};
  return okStatus();
}

}  // namespace tb
