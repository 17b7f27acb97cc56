#pragma once
// Settings fixed at build time (build options, see README).

#include <string_view>

namespace tb {

// Base64 brand manifest; empty selects the default brand.
std::string_view compiledBrandManifest();
// The application version, "0.3.7" unless the build says otherwise.
std::string_view compiledAppVersion();

}  // namespace tb
