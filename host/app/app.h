#pragma once
// The application object: the one object whose operations the interface calls. It holds the
// brand, the launch context and the four record stores, opened lazily once per process.
// Thread safety: bound operations may run on several threads at once. The framework context
// is written once by startup() and only read afterwards.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/launch_at_startup.h"
#include "app/launch_context.h"
#include "app/store_backend.h"
#include "backup/backup_records.h"
#include "backup/backup_snapshots.h"
#include "config/brand.h"
#include "customers/customer_store.h"
#include "customers/order_store.h"
#include "documents/document_store.h"
#include "extraction/deepseek.h"
#include "framework/framework.h"
#include "framework/operation_table.h"
#include "platform/desktop_open.h"
#include "platform/durable_files.h"
#include "products/product_records.h"
#include "products/product_store.h"
#include "rates/exchange_rates.h"
#include "serve/download_shelf.h"
#include "storage/store_slot.h"
#include "support/result.h"
#include "update/update_process.h"
#include "update/updater.h"
#include "window/window_state_manager.h"

namespace tb {

// What the interface shows of the platform (GetDesktopIntegration).
struct DesktopIntegration {
  std::string platform;  // "linux", "windows"
  bool launchAtStartup = false;
};
Json toJson(const DesktopIntegration& integration);

class App {
 public:
  // launchValues = [tool id, record id, source id, relation]; missing entries count as empty.
  App(const std::vector<std::string>& launchValues, BrandConfig brand);
  ~App();

  void setUpdateHealth(std::string path) { updateHealth_ = std::move(path); }
  // The main window's saved-bounds manager; set before start-up, never for document windows.
  void setWindowState(std::unique_ptr<WindowStateManager> manager) { windowState_ = std::move(manager); }
  const std::string& updateHealth() const { return updateHealth_; }

  // Framework hooks. The context may be null when there is no window (serve mode).
  void startup(framework::Context* context);
  bool beforeClose(framework::Context* context);
  void shutdown(framework::Context* context);

  // Adds every bound operation of the application object to `table`.
  void bindOperations(OperationTable& table);

  // Bound operations owned by the object itself.
  BrandConfig GetBrandConfig() const { return brand_; }
  std::string GetAppVersion() const;
  LaunchContext GetLaunchContext() const { return launchContext_; }
  void Quit();

  // Window operations (the window only; before start-up they do nothing).
  Status SetWindowMode(const std::string& mode, std::int64_t availLeft, std::int64_t availTop,
                       std::int64_t availWidth, std::int64_t availHeight, double devicePixelRatio);
  void SetAlwaysOnTop(bool onTop);
  void BeginWindowDrag(std::int64_t x, std::int64_t y);
  void MoveWindowDrag(std::int64_t x, std::int64_t y);
  void EndWindowDrag();

  Result<ExchangeRateSnapshot> GetExchangeRates();
  // ---- Product library (app_products.cc) ----
  Result<std::vector<ProductRecord>> ListProducts();
  Result<ProductRecord> SaveProduct(const ProductRecord& record);
  Status DeleteProduct(const std::string& productId);
  // Asks for files with the open-file dialog and imports them; [] before start-up or when the
  // user chose nothing.
  Result<std::vector<ProductAsset>> ImportProductAssets(const std::string& productId, const std::string& kind);
  Status DeleteProductAsset(const std::string& productId, const std::string& assetId);
  Result<std::string> ReadProductAsset(const std::string& assetId);
  Result<std::string> ReadProductAssetThumbnail(const std::string& assetId);
  Status OpenProductAsset(const std::string& assetId);
  // Puts the managed files on the clipboard; needs the window ("desktop window is not ready").
  Status CopyProductAssets(const std::vector<std::string>& assetIds);
  Status OpenProductAssetFolder(const std::string& productId);
  // The program that opens asset files and folders ("gio open" unless replaced).
  void setDesktopOpener(DesktopOpener opener) { desktopOpener_ = std::move(opener); }
  // Documents: the store operations, and starting document windows as new processes of the
  // executable that `locateExecutable` names (the running one unless replaced).
  Result<std::vector<DocumentRecord>> ListDocuments();
  Result<DocumentRecord> getDocument(const std::string& id, std::int64_t version);
  Result<std::vector<DocumentRecord>> ListDocumentVersions(const std::string& id);
  Result<DocumentRecord> SaveDocument(const DocumentRecord& record);
  Status DeleteDocumentDraft(const std::string& id);
  Status OpenDocumentTool(const std::string& toolId);
  Status OpenDocumentRecord(const std::string& id);
  Status OpenDocumentDerivative(const std::string& sourceId, const std::string& targetToolId,
                                const std::string& relationType);
  // Arguments every window this process starts gets after its own (the team setting in use,
  // so that the window shares its stores). Set before operations run.
  void setWindowArguments(Arguments arguments) { windowArguments_ = std::move(arguments); }
  using ExecutableLocator = std::function<Result<std::filesystem::path>()>;
  // Set before operations run; not synchronised with them.
  void setExecutableLocator(ExecutableLocator locate) { locateExecutable_ = std::move(locate); }
  // AI extraction (app_ai.cc): one request to the chat endpoint each; see deepseek.h.
  Result<RecognitionResult> RecognizeDocument(const std::string& toolId, const std::string& text);
  Result<CustomerRecognitionResult> RecognizeCustomer(const std::string& mode,
                                                      const std::string& text);

  // Desktop integration (app_desktop.cc): the platform's name and the log-in start, whose
  // state is the desktop's own entry (see launch_at_startup.h).
  DesktopIntegration GetDesktopIntegration();
  Status SetLaunchAtStartup(bool enabled);
  // Replaces the platform's log-in start (tests).
  void setLaunchAtStartup(std::unique_ptr<LaunchAtStartup> launch) { launchAtStartup_ = std::move(launch); }

  // Self-update (the service decides; these add the window's part).
  Result<UpdateCheckResult> CheckForUpdates();
  Result<UpdateReadyResult> DownloadUpdate();
  Status ApplyUpdate();
  // Writes "ok" into the health file of a freshly updated program once the customer and
  // product stores opened; does nothing without a health path.
  Status MarkUpdateHealthy();
  // Replaces the compiled update service (tests).
  void setUpdateService(std::unique_ptr<UpdateService> service) { updates_ = std::move(service); }

  // ---- Backup and restore (app_backup.cc) ----
  // The tenant's process lock this process holds shared (main.cc takes it); restoring needs it.
  void setTenantLock(std::optional<TenantProcessLock> lock) { tenantLock_ = std::move(lock); }
  // `interfaceKeys`: the page's stored keys as JSON object text. Through the save dialog;
  // an empty path when the user cancelled.
  Result<BackupSaved> CreateBackup(const std::string& interfaceKeys);
  // Serve mode: the backup as a download that the page fetches once (see DownloadShelf).
  Result<BackupDownload> PrepareBackupDownload(const std::string& interfaceKeys);
  // Through the open dialog; restored=false when the user cancelled.
  Result<BackupRestored> RestoreBackup(const std::string& interfaceKeys);
  Result<std::vector<SnapshotInfo>> ListBackupSnapshots();
  Result<BackupRestored> RestoreBackupSnapshot(const std::string& snapshotId, const std::string& interfaceKeys);
  // The keys a restore brought, once (then the file is gone); "" when there are none.
  Result<std::string> TakeRestoredInterfaceKeys();
  BackupProgressView GetBackupProgress();
  // Restores `archive` in this process: the lock upgraded, the stores closed and reopened on
  // next use. Refused while another process of the tenant runs.
  Result<BackupRestored> restoreFrom(const std::filesystem::path& archive, const std::string& interfaceKeys);
  DownloadShelf& downloads() { return downloads_; }

  // Where the stores live (the desk's files unless replaced); set before any operation runs.
  void setStoreBackend(std::unique_ptr<StoreBackend> backend) { storeBackend_ = std::move(backend); }
  bool sharedStores() const { return storeBackend_->shared(); }
  // Lazy store opening: the open store, or the (cached) opening error.
  Result<StoreLease<CustomerStore>> customerDatabase();
  Result<StoreLease<ProductStore>> productDatabase();
  Result<StoreLease<DocumentStore>> documentDatabase();
  Result<StoreLease<OrderStore>> orderDatabase();

  // Customer book and orders (app_customers.cc). Binds the order to the customer with this
  // exact id, found through the customer list: "customer not found" before the order is
  // touched.
  Result<OrderRecord> BindOrderCustomer(const std::string& orderId, const std::string& customerId);

 private:
  void bindCustomerOperations(OperationTable& table);
  void bindProductOperations(OperationTable& table);

  framework::Context* context() const { return ctx_.load(std::memory_order_acquire); }
  void bindWindowOperations(OperationTable& table);
  void bindUpdateOperations(OperationTable& table);
  void bindDesktopOperations(OperationTable& table);
  // Watches the update shut-down event: save the bounds and quit when it is signalled.
  void startUpdateWatcher();
  void closeUpdateWatcher();
  // Saves the expanded bounds when there is a manager and a window; errors are dropped.
  void saveExpandedBounds();
  Status placeWithoutManager(framework::Context& context, std::string_view mode, ScreenBounds area,
                             double ratio);

  struct DragState {
    bool dragging = false;
    std::int64_t pointerX = 0, pointerY = 0, windowStartX = 0, windowStartY = 0;
  };
  void bindDocumentOperations(OperationTable& table);
  Status startWindow(const Arguments& args, std::string_view failureFormat);
  void bindAiOperations(OperationTable& table);
  void bindBackupOperations(OperationTable& table);
  // Closes the four stores and keeps them locked (customer, product, document, order) until
  // `whileClosed` returned; later uses open them again.
  template <class F>
  auto withStoresClosed(F whileClosed) -> decltype(whileClosed());
  Result<std::filesystem::path> dataFolder() const;
  BackupSource backupSource(const std::filesystem::path& folder, const std::string& interfaceKeys) const;
  // Runs `work` as the one backup or restore of this process, reporting its progress.
  template <class F>
  auto exclusiveBackupWork(std::string_view phase, F work) -> decltype(work(BackupProgressFn()));

  std::atomic<framework::Context*> ctx_{nullptr};
  BrandConfig brand_;
  DeepSeekService deepSeek_;
  LaunchContext launchContext_;
  StoreSlot<CustomerStore> customers_;
  StoreSlot<ProductStore> products_;
  StoreSlot<DocumentStore> documents_;
  StoreSlot<OrderStore> orders_;
  std::string updateHealth_;
  std::unique_ptr<WindowStateManager> windowState_;
  std::unique_ptr<ExchangeRateService> exchangeRates_ = newDefaultExchangeRateService();
  std::unique_ptr<UpdateService> updates_;
  std::unique_ptr<LaunchAtStartup> launchAtStartup_;
  std::unique_ptr<StoreBackend> storeBackend_;
  WatcherClose updateExitClose_ = [] {};
  // Stopped when the program shuts down: network calls still running end at once.
  std::stop_source lifetime_;
  std::mutex dragMu_;
  DragState drag_;
  DesktopOpener desktopOpener_;
  ExecutableLocator locateExecutable_;
  Arguments windowArguments_;
  std::optional<TenantProcessLock> tenantLock_;
  std::mutex backupMu_;  // guards backupProgress_
  BackupProgressView backupProgress_;
  std::atomic<bool> backupBusy_{false};
  DownloadShelf downloads_;
};

// The import dialog of an asset kind: title "选择产品素材", one filter chosen by the kind.
framework::OpenDialogOptions productAssetDialogOptions(const std::string& kind);

}  // namespace tb

namespace tb {

template <class F>
auto App::withStoresClosed(F whileClosed) -> decltype(whileClosed()) {
  // Fixed order, every lock kept until the work is done; released in reverse.
  std::lock_guard<std::mutex> customerLock(customers_.mutex());
  std::lock_guard<std::mutex> productLock(products_.mutex());
  std::lock_guard<std::mutex> documentLock(documents_.mutex());
  std::lock_guard<std::mutex> orderLock(orders_.mutex());
  customers_.closeLocked();
  products_.closeLocked();
  documents_.closeLocked();
  orders_.closeLocked();
  return whileClosed();
}

}  // namespace tb
