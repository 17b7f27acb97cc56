/*
 * Turns a table of literals into the product records a new library is seeded with. demoProducts
 * works out one save time from the seed moment, converts the rows in table order and then adds a
 * sample question to the first record. The table supplies what differs between products, while
 * demoProduct adds what they share, such as the currency and both timestamps.
 */
#include "products/product_demo_seed.h"

namespace tb {

namespace {

// Rows are filled by position, so inserting or reordering members here shifts the values of the
// rows below, without a compile error wherever the types still match.
struct DemoRow {
  const char* id;
  const char* sku;
  const char* name;
  const char* englishName;
  const char* category;
  const char* material;
  const char* unit;
  const char* hsCode;
  double price, moq;
  double product[4];  // length, width, height (cm), weight (kg)
  double carton[3];   // length, width, height (cm)
  double netWeight, grossWeight, unitsPerCarton;
  const char* packagingMethod;
  const char* cartonMark;
  const char* salesPitch;
  const char* notes;
};

const DemoRow demoRows[] = {
    {"demo-storage-box", "BX-100", "折叠收纳箱", "Foldable Storage Box", "家居收纳", "PP", "PCS",
     "3924900000", 8.6, 500, {52, 36, 30, 1.8}, {56, 40, 34}, 10.8, 12.2, 6,
     "单个 PE 袋，6 件/外箱", "BX-100 / MADE IN CHINA",
     "Foldable design saves storage space and supports quick assembly without tools.",
     "常备灰色和蓝色，定制色 MOQ 1,000 件。"},
    {"demo-camping-chair", "CH-220", "便携露营椅", "Portable Camping Chair", "户外用品",
     "钢管 + 牛津布", "PCS", "9401790000", 11.9, 300, {52, 50, 78, 2.4}, {88, 24, 20}, 9.6, 10.8, 4,
     "每件手提袋，4 件/外箱", "CH-220 / 4 PCS",
     "Reinforced steel frame with a compact carry bag for outdoor retail programs.", ""},
    {"demo-silicone-kitchen", "KT-315", "硅胶厨房套装", "Silicone Kitchen Utensil Set", "厨房用品",
     "食品级硅胶 + 榉木", "SETS", "3924100000", 9.8, 500, {32, 8, 8, 0.92}, {48, 36, 34}, 11.04, 12.4,
     12, "彩盒包装，12 套/外箱", "KT-315 / 12 SETS",
     "Food-grade silicone utensil set with retail-ready color box packaging.",
     "可提供 LFGB / FDA 测试报告。"},
    {"demo-solar-light", "SL-480", "太阳能庭院灯", "Solar Garden Light", "户外照明", "ABS + 单晶硅",
     "PCS", "9405410000", 7.2, 1000, {16, 16, 48, 0.68}, {52, 35, 36}, 10.88, 12.1, 16,
     "单盒彩装，16 件/外箱", "SL-480 / 16 PCS",
     "Weather-resistant solar garden light with automatic dusk-to-dawn operation.",
     "IP65，暖白和冷白可选。"},
    {"demo-vacuum-bag", "VB-610", "真空压缩袋", "Vacuum Storage Bag Set", "家居收纳", "PA + PE", "SETS",
     "3923210000", 5.4, 1000, {100, 80, 0.12, 0.46}, {46, 34, 28}, 13.8, 15.2, 30,
     "6 件套彩盒，30 套/外箱", "VB-610 / 30 SETS",
     "Reusable vacuum storage set with double-zip seal and travel hand pump.",
     "默认包含 3 个尺寸和 1 个手泵。"},
    {"demo-bamboo-hamper", "BH-720", "竹制脏衣篮", "Bamboo Laundry Hamper", "浴室收纳", "竹 + 涤棉布",
     "PCS", "4602110000", 13.6, 300, {42, 32, 58, 1.65}, {64, 44, 25}, 9.9, 11.2, 6,
     "折叠入袋，6 件/外箱", "BH-720 / 6 PCS",
     "Collapsible bamboo hamper with removable washable liner for modern home collections.",
     "可提供 FSC 竹材证明。"},
};

ProductRecord demoProduct(const DemoRow& row, const std::string& savedAt) {
  ProductRecord r;
  r.id = row.id;
  r.sku = row.sku;
  r.name = row.name;
  r.englishName = row.englishName;
  r.category = row.category;
  r.material = row.material;
  r.unit = row.unit;
  r.hsCode = row.hsCode;
  r.currency = "USD";
  r.referencePrice = row.price;
  r.moq = row.moq;
  r.productLength = row.product[0];
  r.productWidth = row.product[1];
  r.productHeight = row.product[2];
  r.productWeight = row.product[3];
  r.packageLength = row.carton[0];
  r.packageWidth = row.carton[1];
  r.packageHeight = row.carton[2];
  r.netWeight = row.netWeight;
  r.grossWeight = row.grossWeight;
  r.unitsPerCarton = row.unitsPerCarton;
  r.packagingMethod = row.packagingMethod;
  r.cartonMark = row.cartonMark;
  r.salesPitch = row.salesPitch;
  r.notes = row.notes;
  // Present but empty, not absent: demoProducts dereferences the first record's questions to
  // append to them, and an absent list would be encoded as null.
  r.questions = std::vector<ProductQuestion>{};
  r.assets = std::vector<ProductAsset>{};
  r.createdAt = savedAt;
  r.updatedAt = savedAt;
  return r;
}

}  // namespace

std::vector<ProductRecord> demoProducts(const SeedMoment& seeded) {
  const DemoCalendar calendar(seeded);
  // 16:00 on the eighth day before the seed's day. The records share this one text, so a list
  // sorted by save time orders them by its next key, the id.
  const std::string savedAt = calendar.at(calendar.day(-8), 16, 0);
  std::vector<ProductRecord> out;
  for (const auto& row : demoRows) out.push_back(demoProduct(row, savedAt));
  out.front().questions->push_back(
      {"demo-storage-q1", "可以定制 Logo 吗？", "支持丝印和贴标，请提供 AI 或 PDF 格式文件。"});
  return out;
}

}  // namespace tb
