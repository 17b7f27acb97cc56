/*
 * Checks how update addresses are derived from a brand's tenant and how the compiled settings are
 * validated against that brand. The validation cases start from settings and a brand that are
 * valid together, spoil something in them and compare the exact message, with an empty message
 * meaning acceptance. The rules run in a fixed order, so a case meant for a late rule has to keep
 * the earlier ones satisfied. A last test applies the same validation to the settings that are
 * really compiled in.
 */
#include <gtest/gtest.h>

#include "update/update_config.h"
#include "update_test_support.h"

namespace tb {
namespace {

UpdateSettings validSettings() { return testing::testUpdateSettings(); }

// Starts from the default brand and replaces only the two fields that matter for updates.
BrandConfig brandWith(std::string tenant, std::string channel) {
  BrandConfig brand = defaultBrand();
  brand.tenantCode = std::move(tenant);
  brand.updateChannel = std::move(channel);
  return brand;
}

// The platform tenant "tarnwick" uses the root of the host, while another tenant such as "acme"
// gets its own folder below /brands/.
TEST(UpdateConfig, AddressesFollowTheTenant) {
  EXPECT_EQ(expectedManifestURL("u.test", "tarnwick"), "https://u.test/stable/latest.json");
  EXPECT_EQ(expectedManifestURL("u.test", "acme"), "https://u.test/brands/acme/stable/latest.json");
  EXPECT_EQ(downloadPrefixFor("u.test", "tarnwick"), "https://u.test/stable/");
  EXPECT_EQ(downloadPrefixFor("u.test", "acme"), "https://u.test/brands/acme/stable/");
  EXPECT_EQ(updateTenantCode(brandWith("acme", "stable")), "acme");
  // A code such as "../x" would climb out of the brand folder if it were put into an address, so a
  // fixed replacement is returned.
  EXPECT_EQ(updateTenantCode(brandWith("../x", "stable")), "invalid-brand");
}

TEST(UpdateConfig, CompiledSettingsAreCheckedInOrder) {
  struct Case {
    const char* name;
    void (*change)(UpdateSettings&, BrandConfig&);
    const char* error;
  };
  const Case cases[] = {
      {"valid", [](UpdateSettings&, BrandConfig&) {}, ""},
      {"tenant", [](UpdateSettings& s, BrandConfig& b) {
         // A tenant brand may use the beta channel, which the platform brand may not. Its manifest
         // address still contains "stable", so the channel doesn't change the path.
         b = brandWith("acme", "beta");
         s.manifestURL = "https://updates.test/brands/acme/stable/latest.json";
       }, ""},
      {"version", [](UpdateSettings& s, BrandConfig&) { s.appVersion = "0.3"; },
       "invalid compiled app version: 版本号 \"0.3\" 不是 x.y.z 格式"},
      {"tenant code", [](UpdateSettings& s, BrandConfig& b) { b.tenantCode = "Acme"; },
       "invalid compiled brand update identity"},
      {"channel pattern", [](UpdateSettings& s, BrandConfig& b) { b.updateChannel = "Stable"; },
       "invalid compiled brand update identity"},
      {"platform channel", [](UpdateSettings& s, BrandConfig& b) { b.updateChannel = "beta"; },
       "platform update channel must be stable"},
      {"manifest url", [](UpdateSettings& s, BrandConfig&) { s.manifestURL += "?x"; },
       "compiled update manifest URL does not match brand: got \"https://updates.test/stable/latest.json?x\""},
      {"tenant manifest url", [](UpdateSettings& s, BrandConfig& b) { b.tenantCode = "acme"; },
       "compiled update manifest URL does not match brand: got \"https://updates.test/stable/latest.json\""},
      {"allowlist", [](UpdateSettings& s, BrandConfig&) { s.allowedHosts = " , "; },
       "compiled update host allowlist is empty"},
      {"host not allowed", [](UpdateSettings& s, BrandConfig&) { s.allowedHosts = "downloads.test"; },
       "invalid compiled update manifest URL: 更新下载主机 \"updates.test\" 不在允许列表中"},
      {"host with port", [](UpdateSettings& s, BrandConfig&) {
         // The host and the address get the same port, so the address still matches the brand and
         // the check goes on to the port rule. Changing only one of them would stop at the
         // mismatch.
         s.updateHost = "updates.test:8443";
         s.manifestURL = "https://updates.test:8443/stable/latest.json";
       }, "invalid compiled update manifest URL: update URL port \"8443\" is not allowed"},
      {"key length", [](UpdateSettings& s, BrandConfig&) { s.publicKey = encodeBase64(std::string(31, 'k')); },
       "invalid compiled update public key"},
      {"key text", [](UpdateSettings& s, BrandConfig&) { s.publicKey = "not base64!"; },
       "invalid compiled update public key"},
      {"key trimmed", [](UpdateSettings& s, BrandConfig&) { s.publicKey = " " + s.publicKey + "\n"; }, ""},
  };
  // Settings and brand are built afresh for each case, so a change can't leak into the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateSettings settings = validSettings();
    BrandConfig brand = defaultBrand();
    c.change(settings, brand);
    Status status = validateCompiledUpdateConfig(settings, brand);
    EXPECT_EQ(status.ok() ? std::string() : status.error().message, c.error);
  }
}

// Guards the real constants: an edit to them that breaks a rule fails here, before a program is
// built that refuses its own update settings.
TEST(UpdateConfig, TheShippedSettingsAreValidForTheDefaultBrand) {
  EXPECT_TRUE(validateCompiledUpdateConfig(compiledUpdateSettings(), defaultBrand()).ok());
}

}  // namespace
}  // namespace tb
