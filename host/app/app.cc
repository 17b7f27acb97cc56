/*
 * Builds the application object, ties it to the window's life and registers its operations. Bound
 * calls reach the stores through four lazy slots, which open them through one shared backend.
 * Start-up publishes the framework context that later calls load, and shutdown stops network work,
 * ends the update watcher and closes the stores.
 */
#include "app/app.h"

#include <mutex>

#include "app/export_files.h"
#include "config/compiled_settings.h"

namespace tb {

// Later initialisers must read the member brand_, because the parameter has already been moved
// from.
App::App(const std::vector<std::string>& launchValues, BrandConfig brand)
    : brand_(std::move(brand)),
      deepSeek_(DeepSeekSettings::fromEnvironment()),
      launchContext_(launchContextForTool(launchValues)),
      updates_(newDefaultUpdateService(brand_)),
      launchAtStartup_(newLaunchAtStartup(brand_)),
      storeBackend_(newDeskStoreBackend(brand_.tenantCode)) {}

// Covers an object destroyed without shutdown(); after a normal shutdown this is a second call, so
// closing must stay repeatable.
App::~App() { closeUpdateWatcher(); }

std::string App::GetAppVersion() const { return std::string(compiledAppVersion()); }

void App::startup(framework::Context* context) {
  // The release store pairs with the acquire load in context(), and comes before the watcher
  // starts because its quit path needs the context.
  ctx_.store(context, std::memory_order_release);
  if (windowState_ && context) (void)windowState_->expand(context);
  startUpdateWatcher();
}

bool App::beforeClose(framework::Context*) {
  saveExpandedBounds();
  return false;
}

void App::shutdown(framework::Context*) {
  lifetime_.request_stop();
  saveExpandedBounds();
  closeUpdateWatcher();
  // The empty callback is enough: withStoresClosed takes all four slot locks and closes the stores
  // before calling it.
  withStoresClosed([] {});
}

void App::Quit() {
  auto* context = this->context();
  if (!context) return;
  saveExpandedBounds();
  context->quit();
}

Result<StoreLease<CustomerStore>> App::customerDatabase() {
  return customers_.get([this] { return storeBackend_->openCustomers(); });
}

Result<StoreLease<ProductStore>> App::productDatabase() {
  return products_.get([this] { return storeBackend_->openProducts(); });
}

Result<StoreLease<DocumentStore>> App::documentDatabase() {
  return documents_.get([this] { return storeBackend_->openDocuments(); });
}

Result<StoreLease<OrderStore>> App::orderDatabase() {
  return orders_.get([this] { return storeBackend_->openOrders(); });
}

// Once shutdown() has run, the token is already stopped.
Result<ExchangeRateSnapshot> App::GetExchangeRates() { return exchangeRates_->get(lifetime_.get_token()); }

// The lambdas capture this, so the table must not be used after the object is gone.
void App::bindOperations(OperationTable& table) {
  table.add("GetBrandConfig", false, bindArguments<>([this] { return toJson(GetBrandConfig()); }));
  table.add("GetAppVersion", false, bindArguments<>([this] { return GetAppVersion(); }));
  // A window's own context: serve mode has none, and its pages read theirs from their address.
  table.add("GetLaunchContext", true, bindArguments<>([this] { return toJson(GetLaunchContext()); }));
  table.add("Quit", true, bindArguments<>([this] { Quit(); }));
  table.add("GetExchangeRates", false, bindArguments<>([this] { return GetExchangeRates(); }));
  bindWindowOperations(table);
  bindUpdateOperations(table);
  bindDesktopOperations(table);
  table.add("SaveExportFile", true,
            bindArguments<std::string, std::string, std::string>(
                [this](const std::string& name, const std::string& mimeType, const std::string& data) {
                  // The context is loaded per call, so binding may precede startup(); it can be
                  // null here.
                  return saveExportFile(context(), name, mimeType, data);
                }));
  bindCustomerOperations(table);
  bindProductOperations(table);
  bindDocumentOperations(table);
  bindAiOperations(table);
  bindBackupOperations(table);
}

}  // namespace tb
