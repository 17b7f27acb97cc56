// Process entry: one executable, three roles chosen from the command line.

#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/process_roles.h"
#include "app/team_startup.h"
#include "config/compiled_settings.h"
#include "framework/embedded_assets.h"
#include "framework/framework.h"
#include "platform/user_dirs.h"
#include "serve/serve_mode.h"
#include "storage/tenant_database.h"
#include "support/allocator.h"
#include "team/team_keyring.h"
#include "team/team_password_file.h"
#include "update/update_apply.h"
#include "window/native_window_platform.h"

namespace {

using tb::App;
using tb::StartupPlan;

// Messages go to stderr, which keeps stdout for the serving address line and the backup command's
// output.
void printLine(const std::string& line) { std::cerr << line << '\n' << std::flush; }

// Blocks in the framework until the window's run ends. The hooks hold app by reference, so app has
// to outlive this call. A failed run is printed, yet the process status stays 0.
int runWindow(const StartupPlan& plan, App& app, const tb::OperationTable& operations,
              const tb::framework::AssetTree& assets) {
  tb::framework::Hooks hooks;
  hooks.startup = [&app](tb::framework::Context& context) { app.startup(&context); };
  hooks.beforeClose = [&app](tb::framework::Context& context) { return app.beforeClose(&context); };
  hooks.shutdown = [&app](tb::framework::Context& context) { app.shutdown(&context); };
  auto status = tb::framework::run(plan.window, assets, operations, hooks);
  if (!status.ok()) printLine("Error: " + status.error().message);
  return 0;
}

// Serve mode is not a window role: its failures end the process with a status scripts can
// tell from success.
int runServe(const StartupPlan& plan, App& app, const tb::OperationTable& operations,
             const tb::framework::AssetTree& assets) {
  // The options carry a pointer into app and a token made for this run; the same token goes into
  // the printed address line.
  tb::serve::ServeOptions options;
  options.port = plan.servePort;
  options.token = tb::serve::newServeToken();
  options.downloads = &app.downloads();
  // Once serving ends: network calls still running are cut short, and the stores close as
  // soon as the last running operation lets go of them.
  std::once_flag shutDown;
  // This may be called during serving and is called again below, so the flag makes app.shutdown
  // run once. It captures locals by reference and must not be used after runServe returns.
  options.onStopping = [&] { std::call_once(shutDown, [&] { app.shutdown(nullptr); }); };
  // There is no window in this role, so startup and shutdown both get a null context.
  app.startup(nullptr);
  auto status = tb::serve::runServeMode(operations, assets, options, [&](int port) {
    std::cout << tb::serve::servingAddressLine(port, options.token) << '\n' << std::flush;
  });
  // Covers the case where serving ended, or failed to start, without calling the hook. It runs
  // before the status is looked at, so the app is shut down on both paths.
  options.onStopping();
  if (status.ok()) return 0;
  printLine("Error: " + status.error().message);
  return tb::kServeStartFailureStatus;
}

}  // namespace

int main(int argc, char** argv) {
  tb::tuneAllocator();
  tb::Arguments args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto planned = tb::planStartup(args, tb::compiledBrandManifest(), tb::tempDir().string());
  if (auto* failure = std::get_if<tb::StartupFailure>(&planned)) {
    printLine(failure->line);
    return failure->exitStatus;
  }
  const StartupPlan& plan = std::get<StartupPlan>(planned);
  if (plan.role == StartupPlan::Role::updateHelper) {
    auto request = tb::parseUpdateApplyRequest(args, tb::tempDir().string());
    auto snapshot = [] { return tb::snapshotBeforeUpdate(tb::compiledBrandManifest(), tb::compiledAppVersion()); };
    tb::Status done = request.ok() ? tb::runUpdateHelper(request->request, {}, snapshot) : tb::Status(request.error());
    if (!done.ok()) printLine("Update error: " + done.error().message);
    return 0;
  }
  auto dataFolder = tb::tenantDataFolder(plan.brand.tenantCode);
  if (plan.role == StartupPlan::Role::backupCommand) {
    if (!dataFolder.ok()) {
      printLine("Error: " + dataFolder.error().message);
      return tb::kBackupCommandFailureStatus;
    }
    return tb::runBackupCommand(plan.backup, plan.brand, tb::compiledAppVersion(), *dataFolder, std::cout, std::cerr);
  }
  // Every process that uses the data holds the tenant's lock, so a restore runs alone.
  std::optional<tb::TenantProcessLock> tenantLock;
  if (dataFolder.ok()) {
    auto entered = tb::enterTenantData(*dataFolder);
    if (!entered.ok()) {
      printLine("Error: " + entered.error().message);
      return plan.role == StartupPlan::Role::serve ? tb::kServeStartFailureStatus : 0;
    }
    tenantLock = std::move(entered).value();
  }
  auto assets = tb::framework::embeddedAssets();
  if (!assets.ok()) {
    printLine("Error: " + assets.error().message);
    return plan.role == StartupPlan::Role::serve ? tb::kServeStartFailureStatus : 0;
  }
  App app(plan.launchValues, plan.brand);
  app.setUpdateHealth(plan.updateHealth);
  app.setTenantLock(std::move(tenantLock));
  // Once, before any operation: where the records live.
  auto keyring = tb::newDesktopTeamKeyring();
  tb::TeamStartupInputs team{plan.teamFlag, plan.brand.tenantCode, dataFolder, keyring.get(),
                             tb::defaultTeamPasswordFilePath(), std::string(tb::compiledAppVersion())};
  if (auto startup = tb::planTeamStartup(team)) {
    for (const std::string& line : startup->consoleLines) printLine(line);
    tb::applyTeamStartup(*startup, app);
  }
  const bool mainWindow =
      plan.role == StartupPlan::Role::window && app.GetLaunchContext().mode == "main";
  if (mainWindow) {
    auto manager = tb::newDefaultWindowStateManager(plan.brand.tenantCode);
    if (manager.ok()) {
      app.setWindowState(std::move(manager).value());
    } else {
      printLine("Window state warning: " + manager.error().message);
    }
  }
  tb::OperationTable operations;
  app.bindOperations(operations);
  if (plan.role == StartupPlan::Role::serve) return runServe(plan, app, operations, **assets);
  return runWindow(plan, app, operations, **assets);
}
