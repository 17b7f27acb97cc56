#pragma once
// Settings fixed at build time (build options, see README).

#include <string_view>

namespace tb {

// Base64 brand manifest; empty selects the default brand.
std::string_view compiledBrandManifest();
// The application version, "0.3.7" unless the build says otherwise.
std::string_view compiledAppVersion();

// Self-update: the update server's host name, the manifest address (must match the brand's
// path on that host), the comma-separated hosts the update may reach, and the Base64 Ed25519
// key that signs manifests.
std::string_view compiledUpdateHost();
std::string_view compiledUpdateManifestURL();
std::string_view compiledUpdateAllowedHosts();
std::string_view compiledUpdatePublicKey();

}  // namespace tb
