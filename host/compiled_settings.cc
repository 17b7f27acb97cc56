/*
 * Hands out two build options as string views, each with its own fallback when the macro is
 * undefined.
 */
#include "compiled_settings.h"

#ifndef TARNWICK_BRAND_MANIFEST
#define TARNWICK_BRAND_MANIFEST ""
#endif
#ifndef TARNWICK_APP_VERSION
#define TARNWICK_APP_VERSION "0.3.7"
#endif

namespace tb {

std::string_view compiledBrandManifest() { return TARNWICK_BRAND_MANIFEST; }
std::string_view compiledAppVersion() { return TARNWICK_APP_VERSION; }

}  // namespace tb
