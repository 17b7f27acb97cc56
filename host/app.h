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
#include "deepseek.h"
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

  // AI extraction (app_ai.cc): one request to the chat endpoint each; see deepseek.h.
  Result<RecognitionResult> RecognizeDocument(const std::string& toolId, const std::string& text);
  Result<CustomerRecognitionResult> RecognizeCustomer(const std::string& mode,
                                                      const std::string& text);

  // Lazy store opening: the open store, or the (cached) opening error.
  Result<CustomerStore*> customerDatabase();
  Result<ProductStore*> productDatabase();
  Result<DocumentStore*> documentDatabase();
  Result<OrderStore*> orderDatabase();

 private:
  framework::Context* context() const { return ctx_.load(std::memory_order_acquire); }
  void bindAiOperations(OperationTable& table);

  std::atomic<framework::Context*> ctx_{nullptr};
  BrandConfig brand_;
  DeepSeekService deepSeek_;
  LaunchContext launchContext_;
  StoreSlot<CustomerStore> customers_;
  StoreSlot<ProductStore> products_;
  StoreSlot<DocumentStore> documents_;
  StoreSlot<OrderStore> orders_;
  std::string updateHealth_;
};

}  // namespace tb
