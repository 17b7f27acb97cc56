#pragma once
// The records the native store benchmarks fill their stores with, of the sizes the program
// writes: a ten-line quotation, a customer card of about 1 kB of JSON, a product with a
// sales pitch and one question.

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "customers/customer_record.h"
#include "documents/document_record.h"
#include "products/product_records.h"
#include "support/json.h"
#include "support/timestamps.h"
#include "support/uuid.h"

namespace bench {

// A payload of the size the editor writes for a ten-line quotation.
inline std::string samplePayload(int seed) {
  tb::Json items = tb::Json::array();
  for (int i = 0; i < 10; ++i) {
    items.push_back({{"id", "item-" + std::to_string(i)},
                     {"nameZh", "不锈钢保温杯 500ml"},
                     {"nameEn", "Stainless steel vacuum flask 500ml"},
                     {"model", "VF-" + std::to_string(seed)},
                     {"quantity", 1000 + i},
                     {"unitPrice", 3.25 + i},
                     {"unit", "pcs"},
                     {"cartons", 20},
                     {"grossWeight", 12.5},
                     {"netWeight", 11.0},
                     {"cbm", 0.048}});
  }
  tb::Json payload = {{"number", "QT-20260601-" + std::to_string(seed)},
                      {"buyer", {{"company", "Acme Trading LLC"}, {"address", "Dubai, UAE"}}},
                      {"currency", "USD"},
                      {"items", items},
                      {"remarks", "Delivery within 30 days after deposit."}};
  return tb::encodeJson(payload);
}

// A quotation as SaveDocument receives it: no id, version or timestamps yet.
inline tb::DocumentRecord sampleDocument(const std::string& status, int seed) {
  tb::DocumentRecord record;
  record.toolId = "quotation";
  record.documentNumber = "QT-20260601-" + std::to_string(seed);
  record.customerId = "customer-" + std::to_string(seed % 97);
  record.customerName = "Acme Trading LLC";
  record.currency = "USD";
  record.amount = 32500.75;
  record.status = status;
  record.payload = samplePayload(seed);
  return record;
}

// The versions of a document archive for listing: `documents` quotations of `versions`
// versions each, every version but the last finalised, all created at `base`, each version
// a few milliseconds after the one before.
inline void forEachArchivedVersion(int documents, int versions, tb::SystemTime base,
                                   const std::function<void(const tb::DocumentRecord&)>& take) {
  for (int d = 0; d < documents; ++d) {
    tb::DocumentRecord r = sampleDocument(std::string(tb::kFinalisedStatus), d);
    r.id = tb::newUuid();
    r.createdAt = tb::formatRfc3339Nano(base);
    for (int v = 1; v <= versions; ++v) {
      r.version = v;
      r.status = std::string(v == versions ? tb::kDraftStatus : tb::kFinalisedStatus);
      r.updatedAt = tb::formatRfc3339Nano(base + std::chrono::milliseconds(d * 10 + v));
      take(r);
    }
  }
}

inline constexpr const char* kSampleStages[] = {"待分析", "需求确认", "已报价", "样品阶段",
                                                "价格谈判", "待付款",   "已成交"};
inline constexpr const char* kSampleCountries[] = {"德国", "墨西哥", "美国", "阿联酋",
                                                   "智利", "日本",   "法国"};

// A customer of the size the list benchmark in the browser uses (about 1 kB of JSON), created
// in January 2026 in the order of `i`.
inline tb::CustomerRecord sampleCustomer(int i) {
  tb::CustomerRecord c = tb::newCustomerRecord(tb::newUuid());
  char company[64];
  std::snprintf(company, sizeof company, "Bench Trading %05d %s", i, kSampleCountries[i % 7]);
  c.company = company;
  c.country = kSampleCountries[i % 7];
  c.contactName = "Buyer " + std::to_string(i);
  c.jobTitle = "采购经理";
  c.phone = "+1 555 " + std::to_string(i);
  c.email = "buyer" + std::to_string(i) + "@bench.example";
  c.wechat = "wx_" + std::to_string(i);
  c.alibabaAccount = "acct-" + std::to_string(i);
  c.source = i % 2 ? "国际站" : "展会";
  c.stage = kSampleStages[i % 7];
  if (i % 5 != 0) {
    c.dealProbability = (i * 37) % 100;
    c.estimatedPurchaseAmount = 1000 + (i * 7919) % 200000;
    c.repurchaseProbability = i % 90;
  }
  c.currency = "USD";
  c.expectedCloseWindow = std::to_string(i % 30 + 1) + "-" + std::to_string(i % 30 + 15) + " 天";
  c.orderCount = i % 4;
  c.cumulativeRevenue = (i % 4) * 5000;
  c.lastContactLabel = std::to_string(i % 9 + 1) + "天前";
  c.customerValue = "B 级";
  c.riskLevel = "中";
  c.coreProduct = "收纳箱";
  c.estimatedQuantity = "500 件";
  c.targetDelivery = "30 天内";
  c.tradeTerm = "FOB Ningbo";
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "2026-01-%02dT%02d:%02d:00Z", i / 1440 % 28 + 1,
                i / 60 % 24, i % 60);
  c.createdAt = c.updatedAt = stamp;
  return c;
}

// Product `p` of a library ("bench-<p>"), without assets.
inline tb::ProductRecord sampleProduct(int p) {
  tb::ProductRecord record;
  record.id = "bench-" + std::to_string(p);
  record.name = "基准产品 " + std::to_string(p);
  record.sku = "SKU-" + std::to_string(p);
  record.salesPitch = std::string(200, 'x');
  record.questions = std::vector<tb::ProductQuestion>{{"q", "可以定制吗？", "可以。"}};
  record.createdAt = record.updatedAt = "2026-07-20T08:00:00Z";
  return record;
}

// Asset `a` of a sample product: a photo of 123,456 bytes.
inline tb::ProductAsset sampleAsset(const tb::ProductRecord& product, int a) {
  tb::ProductAsset asset;
  asset.id = product.id + "-asset-" + std::to_string(a);
  asset.productId = product.id;
  asset.kind = "real-photo";
  asset.name = "photo.jpg";
  asset.mimeType = "image/jpeg";
  asset.size = 123456;
  asset.createdAt = "2026-07-20T08:00:00Z";
  return asset;
}

}  // namespace bench
