// The application object's part of the self-update.

#include <filesystem>

#include "app/app.h"
#include "support/errors.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

// The check and the download both carry the token of lifetime_, so a stop requested there can
// reach them while they run.
Result<UpdateCheckResult> App::CheckForUpdates() { return updates_->check(lifetime_.get_token()); }

Result<UpdateReadyResult> App::DownloadUpdate() { return updates_->download(lifetime_.get_token()); }

Status App::ApplyUpdate() {
  // Quit() comes only after a successful apply; on failure the program keeps running and the
  // caller gets the error.
  if (Status applied = updates_->apply(); !applied.ok()) return applied;
  Quit();
  return okStatus();
}

// Writing the health file is the last step, so its "ok" means that both stores passed. Without a
// health path there is nothing to report, and the call succeeds at once.
Status App::MarkUpdateHealthy() {
  if (updateHealth_.empty()) return okStatus();
  // On the team server a passing failure (the server away for now) says nothing of this
  // program: rolling the update back would not bring the server nearer.
  auto refutes = [this](const Error& error) { return !(sharedStores() && error.retryable); };
  // With shared stores a retryable error is passed over and the health file is still written. Any
  // other error, or a retryable one without shared stores, returns before the file is touched.
  if (Result<StoreLease<CustomerStore>> customers = customerDatabase(); !customers.ok() && refutes(customers.error())) {
    return errorf("open customer database after update: %w", customers.error());
  }
  if (Result<StoreLease<ProductStore>> products = productDatabase(); !products.ok() && refutes(products.error())) {
    return errorf("open product database after update: %w", products.error());
  }
  const fs::path health = updateHealth_;
  if (Status folder = createDirectories(health.parent_path(), fs::perms::owner_all); !folder.ok()) return folder;
  return writeFile(health, "ok", fs::perms::owner_read | fs::perms::owner_write);
}

// The callback captures this App, so the watcher must be closed before the App goes away.
void App::startUpdateWatcher() {
  Result<WatcherClose> watcher = startUpdateShutdownWatcher([this] { Quit(); });
  if (watcher.ok()) updateExitClose_ = std::move(watcher).value();
}

void App::closeUpdateWatcher() { updateExitClose_(); }

void App::bindUpdateOperations(OperationTable& table) {
  table.add("CheckForUpdates", false, bindArguments<>([this] { return CheckForUpdates(); }));
  table.add("DownloadUpdate", false, bindArguments<>([this] { return DownloadUpdate(); }));
  // The only window-only operation here, and the one that ends in Quit().
  table.add("ApplyUpdate", true, bindArguments<>([this] { return ApplyUpdate(); }));
  table.add("MarkUpdateHealthy", false, bindArguments<>([this] { return MarkUpdateHealthy(); }));
}

}  // namespace tb
