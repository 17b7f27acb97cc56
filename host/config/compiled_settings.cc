/*
 * Supplies the rest of the program with its build-time settings as string views. A macro the build
 * leaves undefined takes the default below, and one function returns each macro. A build must
 * define a macro as a quoted string literal; a literal lasts for the whole run, so callers may
 * keep the views.
 */
#include "config/compiled_settings.h"

#ifndef TARNWICK_BRAND_MANIFEST
#define TARNWICK_BRAND_MANIFEST ""
#endif
#ifndef TARNWICK_APP_VERSION
#define TARNWICK_APP_VERSION "0.3.7"
#endif
#ifndef TARNWICK_UPDATE_HOST
#define TARNWICK_UPDATE_HOST "updates.tarnwickbox.com"
#endif
#ifndef TARNWICK_UPDATE_MANIFEST_URL
// Not derived from the host macro: overriding that one leaves this address and the allowed list as
// they are.
#define TARNWICK_UPDATE_MANIFEST_URL "https://updates.tarnwickbox.com/stable/latest.json"
#endif
#ifndef TARNWICK_UPDATE_ALLOWED_HOSTS
#define TARNWICK_UPDATE_ALLOWED_HOSTS "updates.tarnwickbox.com,downloads.tarnwickbox.com"
#endif
#ifndef TARNWICK_UPDATE_PUBLIC_KEY
#define TARNWICK_UPDATE_PUBLIC_KEY "ED+a/d1WFCZMNl0OR15uK+PStWJCjP4EPms0mw7IxHo="
#endif

namespace tb {

std::string_view compiledBrandManifest() { return TARNWICK_BRAND_MANIFEST; }
std::string_view compiledAppVersion() { return TARNWICK_APP_VERSION; }
std::string_view compiledUpdateHost() { return TARNWICK_UPDATE_HOST; }
std::string_view compiledUpdateManifestURL() { return TARNWICK_UPDATE_MANIFEST_URL; }
std::string_view compiledUpdateAllowedHosts() { return TARNWICK_UPDATE_ALLOWED_HOSTS; }
std::string_view compiledUpdatePublicKey() { return TARNWICK_UPDATE_PUBLIC_KEY; }

}  // namespace tb
