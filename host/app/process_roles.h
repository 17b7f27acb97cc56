#pragma once
// The start-up sequence: which role this process plays (update helper, window, loopback
// server), and everything the window needs, worked out from the command line and the
// compiled brand. Start-up failures become one console line with a fixed prefix.

#include <optional>
#include <string>
#include <variant>
#include <string_view>
#include <vector>

#include "app/launch_context.h"
#include "backup/backup_command.h"
#include "config/brand.h"
#include "framework/framework.h"
#include "support/result.h"

namespace tb {

// The constant description of one window role.
struct WindowProfile {
  int width, height, minWidth, minHeight;
  bool alwaysOnTop, disableResize, disableFramelessDecorations, translucent;
};

inline constexpr WindowProfile kMainWindowProfile{1600, 840, 680, 480, false, false, false, true};
inline constexpr WindowProfile kDocumentWindowProfile{980, 700, 820, 600, false, false, false, false};

// Lets WebDriver drive the window; never set outside tests.
inline constexpr std::string_view kAutomationFlag = "--tarnwick-automation";
inline constexpr std::string_view kApplyUpdateFlag = "--tarnwick-apply-update";

struct StartupPlan {
  enum class Role { updateHelper, window, serve, backupCommand };
  Role role = Role::window;
  BrandConfig brand;
  std::vector<std::string> launchValues;  // tool, record, source, relation
  std::string updateHealth;               // cleaned health-file path, empty when none
  std::optional<std::string> teamFlag;    // the "--team=" value, when given (window and serve)
  framework::WindowDescription window;    // role == window
  int servePort = 0;                      // role == serve
  BackupCommand backup;                   // role == backupCommand
};

// The console line of a failed start-up, without the line break: "Error: …",
// "Brand error: …" or "Brand profile error: …", and the process's exit status: 0 for the
// window roles, kServeStartFailureStatus when it was asked to serve or to back up or restore, so
// that scripts can tell.
struct StartupFailure {
  std::string line;
  int exitStatus = 0;
};

inline constexpr int kServeStartFailureStatus = 1;

// Steps up to the window description. Creates the tenant's web view profile folder for a
// non-default tenant (the only thing it writes). `tempDir` is where health files may live.
std::variant<StartupPlan, StartupFailure> planStartup(const Arguments& args, std::string_view brandManifest,
                                                      const std::string& tempDir);

// Title of the main window (tool empty) or of a document window.
std::string windowTitle(const BrandConfig& brand, std::string_view toolId);

}  // namespace tb
