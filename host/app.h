#pragma once
// The application object: the one object whose operations the interface calls. It holds the
// brand, the launch context and the four record stores, opened lazily once per process.
// Thread safety: bound operations may run on several threads at once. The framework context
// is written once by startup() and only read afterwards.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "brand.h"
#include "customer_store.h"
#include "document_store.h"
#include "framework/framework.h"
#include "launch_context.h"
#include "operation_table.h"
#include "order_store.h"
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

  // Documents: the store operations, and starting document windows as new processes of the
  // executable that `locateExecutable` names (the running one unless replaced).
  Result<std::vector<DocumentRecord>> ListDocuments();
  Result<DocumentRecord> GetDocument(const std::string& id, std::int64_t version);
  Result<std::vector<DocumentRecord>> ListDocumentVersions(const std::string& id);
  Result<DocumentRecord> SaveDocument(const DocumentRecord& record);
  Status DeleteDocumentDraft(const std::string& id);
  Status OpenDocumentTool(const std::string& toolId);
  Status OpenDocumentRecord(const std::string& id);
  Status OpenDocumentDerivative(const std::string& sourceId, const std::string& targetToolId,
                                const std::string& relationType);
  using ExecutableLocator = std::function<Result<std::filesystem::path>()>;
  // Set before operations run; not synchronised with them.
  void setExecutableLocator(ExecutableLocator locate) { locateExecutable_ = std::move(locate); }

  // Lazy store opening: the open store, or the (cached) opening error.
  Result<CustomerStore*> customerDatabase();
  Result<ProductStore*> productDatabase();
  Result<DocumentStore*> documentDatabase();
  Result<OrderStore*> orderDatabase();

 private:
  framework::Context* context() const { return ctx_.load(std::memory_order_acquire); }
  void bindDocumentOperations(OperationTable& table);
  Result<DocumentRecord> latestDocument(const std::string& id);
  Status startWindow(const Arguments& args, std::string_view failureFormat);

  std::atomic<framework::Context*> ctx_{nullptr};
  BrandConfig brand_;
  LaunchContext launchContext_;
  StoreSlot<CustomerStore> customers_;
  StoreSlot<ProductStore> products_;
  StoreSlot<DocumentStore> documents_;
  StoreSlot<OrderStore> orders_;
  std::string updateHealth_;
  ExecutableLocator locateExecutable_;
};

}  // namespace tb
