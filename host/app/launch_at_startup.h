#pragma once
// Starting the program when the user logs in ("开机自动启动"). The host keeps no setting of
// its own: the switch is on exactly when the desktop's log-in entry for this brand exists and
// is not disabled. Linux: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<app id>.desktop
// (launch_at_startup_linux.cc).
// Thread safety: calls may come from any thread; two writers race like any two file writers
// (the last one wins, and each write replaces the entry whole).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "config/brand.h"
#include "support/result.h"

namespace tb {

class LaunchAtStartup {
 public:
  virtual ~LaunchAtStartup() = default;
  virtual Result<bool> enabled() = 0;
  // Writes the entry for the running program, or removes it (a missing one is fine).
  virtual Status setEnabled(bool enabled) = 0;
};

// The platform's entry for `brand`. `configDir` is the user configuration folder (the
// platform's own when empty); `program` the program the entry starts (the running one when
// empty).
std::unique_ptr<LaunchAtStartup> newLaunchAtStartup(const BrandConfig& brand,
                                                    std::filesystem::path configDir = {},
                                                    std::filesystem::path program = {});

// The platform's name as the interface shows it: "linux", "windows".
std::string_view desktopPlatformName();

// Whether an autostart entry's text asks to be started: not when it says Hidden=true or
// X-GNOME-Autostart-enabled=false in its [Desktop Entry] group.
bool autostartEntryActive(std::string_view text);

}  // namespace tb
