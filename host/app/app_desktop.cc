// The application object's desktop integration: the platform's name and the log-in start.

#include "app/app.h"
#include "support/errors.h"

namespace tb {

Json toJson(const DesktopIntegration& integration) {
  Json out = Json::object();
  out["platform"] = integration.platform;
  out["launchAtStartup"] = integration.launchAtStartup;
  return out;
}

// An entry that cannot be read does not start the program either: the switch shows it off,
// and switching it on reports what stands in the way.
DesktopIntegration App::GetDesktopIntegration() {
  Result<bool> launch = launchAtStartup_->enabled();
  return DesktopIntegration{std::string(desktopPlatformName()), launch.ok() && *launch};
}

Status App::SetLaunchAtStartup(bool enabled) { return launchAtStartup_->setEnabled(enabled); }

void App::bindDesktopOperations(OperationTable& table) {
  // Not window-only: serve mode runs as the same user, and its page shows the same switch.
  table.add("GetDesktopIntegration", false, bindArguments<>([this] { return GetDesktopIntegration(); }));
  table.add("SetLaunchAtStartup", false,
            bindArguments<bool>([this](bool enabled) { return SetLaunchAtStartup(enabled); }));
}

}  // namespace tb
