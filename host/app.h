#pragma once
// The application object: the one object whose operations the interface calls. It holds the
// brand, the launch context and the four record stores, opened lazily once per process.
// Thread safety: bound operations may run on several threads at once. The framework context
// is written once by startup() and only read afterwards.

#include <atomic>
#include <string>
#include <vector>

#include "brand.h"
#include "customer_store.h"
#include "desktop_open.h"
#include "document_store.h"
#include "framework/framework.h"
#include "launch_context.h"
#include "operation_table.h"
#include "order_store.h"
#include "product_records.h"
#include "product_store.h"
#include "store_slot.h"
#include "support/result.h"

namespace tb {

class App {
 public:
  // launchValues = [tool id, record id, source id, relation]; missing entries count as empty.
  App(const std::vector<std::string>& launchValues, BrandConfig brand);

  void setUpdateHealth(std::string path) { updateHealth_ = std::move(path); }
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

  // Lazy store opening: the open store, or the (cached) opening error.
  Result<CustomerStore*> customerDatabase();
  Result<ProductStore*> productDatabase();
  Result<DocumentStore*> documentDatabase();
  Result<OrderStore*> orderDatabase();

 private:
  void bindProductOperations(OperationTable& table);

  framework::Context* context() const { return ctx_.load(std::memory_order_acquire); }

  std::atomic<framework::Context*> ctx_{nullptr};
  BrandConfig brand_;
  LaunchContext launchContext_;
  StoreSlot<CustomerStore> customers_;
  StoreSlot<ProductStore> products_;
  StoreSlot<DocumentStore> documents_;
  StoreSlot<OrderStore> orders_;
  std::string updateHealth_;
  DesktopOpener desktopOpener_;
};

// The import dialog of an asset kind: title "选择产品素材", one filter chosen by the kind.
framework::OpenDialogOptions productAssetDialogOptions(const std::string& kind);

}  // namespace tb
