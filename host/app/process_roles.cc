/*
 * Turns the command line and the brand manifest into a plan for one role, or into a failure line
 * with an exit status. planRole works through the checks in a fixed order and stops at the first
 * failure or at the first role that needs nothing further. The update helper's plan holds just its
 * role, and the backup plan adds the brand and the command. Window and serve share the full path
 * to the end. planStartup wraps this and settles the exit status of a failure.
 */
#include "app/process_roles.h"

#include <algorithm>

#include "app/desktop_entry.h"
#include "config/document_titles.h"
#include "serve/serve_mode.h"
#include "storage/tenant_local_paths.h"
#include "window/brand_window_background.h"

namespace tb {

namespace {

// Matches whole arguments only, so a flag followed by "=value" does not count.
bool hasArgument(const Arguments& args, std::string_view flag) {
  return std::find(args.begin(), args.end(), flag) != args.end();
}

framework::WindowDescription describeWindow(const BrandConfig& brand, std::string_view toolId,
                                            const std::string& userDataPath, bool automation) {
  // An empty tool id means the main window, 1600 by 840; any other id gets the document profile,
  // 980 by 700.
  const WindowProfile& profile = toolId.empty() ? kMainWindowProfile : kDocumentWindowProfile;
  framework::WindowDescription window;
  window.title = windowTitle(brand, toolId);
  window.applicationId = desktopIdentity(brand).appId;
  window.width = profile.width;
  window.height = profile.height;
  window.minWidth = profile.minWidth;
  window.minHeight = profile.minHeight;
  window.alwaysOnTop = profile.alwaysOnTop;
  window.disableResize = profile.disableResize;
  window.disableFramelessDecorations = profile.disableFramelessDecorations;
  window.translucent = profile.translucent;
  // The main profile is translucent and gets an all-zero background; the document profile is not,
  // and takes the colour of the brand's theme.
  if (toolId.empty()) {
    window.background = {0, 0, 0, 0};
  } else {
    window.background = documentWindowBackground(brand.themeId);
  }
  window.userDataPath = userDataPath;
  window.automationAllowed = automation;
  return window;
}

StartupFailure fail(std::string_view prefix, const Error& error) {
  return {std::string(prefix) + error.message};
}

std::variant<StartupPlan, StartupFailure> planRole(const Arguments& args, std::string_view brandManifest,
                                                   const std::string& tempDir) {
  StartupPlan plan;
  // Asked first, so that neither a bad document flag nor a brand error can stop the update helper.
  if (hasArgument(args, kApplyUpdateFlag)) {
    plan.role = StartupPlan::Role::updateHelper;
    return plan;
  }
  auto tool = documentToolFromArgs(args);
  if (!tool.ok()) return fail("Error: ", tool.error());
  std::string record = documentRecordFromArgs(args);
  std::string source = documentSourceFromArgs(args);
  auto relation = documentRelationFromArgs(args);
  if (!relation.ok()) return fail("Error: ", relation.error());
  // Both or neither: source "7" without a relation compares false with true and is refused.
  if (source.empty() != relation.value().empty()) {
    return StartupFailure{"Error: document derivative requires source and relation"};
  }
  auto brand = loadBrandConfig(brandManifest);
  if (!brand.ok()) return fail("Brand error: ", brand.error());
  auto backup = backupCommandFromArgs(args);
  if (!backup.ok()) return fail("Error: ", backup.error());
  // Returns before the web view profile path is worked out, so a backup or restore does not create
  // that folder.
  if (backup->kind != BackupCommand::Kind::none) {
    plan.role = StartupPlan::Role::backupCommand;
    plan.brand = brand.value();
    plan.backup = backup.value();
    return plan;
  }
  auto profileDir = defaultWebviewUserDataPath(brand.value().tenantCode);
  if (!profileDir.ok()) return fail("Brand profile error: ", profileDir.error());

  auto serve = serve::serveRequestFromArgs(args);
  if (!serve.ok()) return fail("Error: ", serve.error());

  plan.brand = brand.value();
  // The order is fixed: launchContextForTool reads these four by index.
  plan.launchValues = {tool.value(), record, source, relation.value()};
  plan.updateHealth = updateHealthFromArgs(args, tempDir);
  plan.teamFlag = teamFlagFromArgs(args);
  plan.window = describeWindow(plan.brand, tool.value(), profileDir.value().string(),
                               hasArgument(args, kAutomationFlag));
  // The role is window by default; serving changes the role and port and leaves the rest of the
  // plan filled in.
  if (serve.value().serve) {
    plan.role = StartupPlan::Role::serve;
    plan.servePort = serve.value().port;
  }
  return plan;
}

}  // namespace

std::string windowTitle(const BrandConfig& brand, std::string_view toolId) {
  if (toolId.empty()) return brand.nameZh;
  // A document title is the brand name, a middle dot and the tool's title; a tool without a title
  // adds nothing after the dot.
  return brand.nameZh + " \u00b7 " + std::string(documentToolTitle(toolId).value_or(""));
}

std::variant<StartupPlan, StartupFailure> planStartup(const Arguments& args, std::string_view brandManifest,
                                                      const std::string& tempDir) {
  auto planned = planRole(args, brandManifest, tempDir);
  auto* failure = std::get_if<StartupFailure>(&planned);
  // Looks at the raw arguments because planRole may fail before it reads the serve or backup
  // request. An unknown tool together with the serve flag exits with 1, the same mistake in a
  // window launch with 0.
  if (failure && (hasArgument(args, serve::kServeFlag) || asksForBackupCommand(args))) {
    failure->exitStatus = kServeStartFailureStatus;
  }
  return planned;
}

}  // namespace tb
