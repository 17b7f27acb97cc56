#include "product_records.h"

#include <algorithm>
#include <string_view>

#include "operation_table.h"

namespace tb {

namespace {

template <class Record>
struct TextField {
  std::string_view key;
  std::string Record::*member;
};

template <class Record>
struct NumberField {
  std::string_view key;
  double Record::*member;
};

const TextField<ProductRecord> productTexts[] = {
    {"id", &ProductRecord::id},
    {"sku", &ProductRecord::sku},
    {"name", &ProductRecord::name},
    {"englishName", &ProductRecord::englishName},
    {"category", &ProductRecord::category},
    {"material", &ProductRecord::material},
    {"unit", &ProductRecord::unit},
    {"hsCode", &ProductRecord::hsCode},
    {"currency", &ProductRecord::currency},
    {"supplyLink", &ProductRecord::supplyLink},
    {"packagingMethod", &ProductRecord::packagingMethod},
    {"cartonMark", &ProductRecord::cartonMark},
    {"salesPitch", &ProductRecord::salesPitch},
    {"notes", &ProductRecord::notes},
    {"createdAt", &ProductRecord::createdAt},
    {"updatedAt", &ProductRecord::updatedAt},
};

const NumberField<ProductRecord> productNumbers[] = {
    {"referencePrice", &ProductRecord::referencePrice},
    {"moq", &ProductRecord::moq},
    {"productLength", &ProductRecord::productLength},
    {"productWidth", &ProductRecord::productWidth},
    {"productHeight", &ProductRecord::productHeight},
    {"productWeight", &ProductRecord::productWeight},
    {"packageLength", &ProductRecord::packageLength},
    {"packageWidth", &ProductRecord::packageWidth},
    {"packageHeight", &ProductRecord::packageHeight},
    {"netWeight", &ProductRecord::netWeight},
    {"grossWeight", &ProductRecord::grossWeight},
    {"unitsPerCarton", &ProductRecord::unitsPerCarton},
};

const TextField<ProductQuestion> questionTexts[] = {
    {"id", &ProductQuestion::id},
    {"question", &ProductQuestion::question},
    {"answer", &ProductQuestion::answer},
};

const TextField<ProductAsset> assetTexts[] = {
    {"id", &ProductAsset::id},
    {"productId", &ProductAsset::productId},
    {"kind", &ProductAsset::kind},
    {"name", &ProductAsset::name},
    {"mimeType", &ProductAsset::mimeType},
    {"managedPath", &ProductAsset::managedPath},
    {"createdAt", &ProductAsset::createdAt},
};

// A present, non-null field decoded into `out`; absent and null keep `out` as it is.
template <class T>
bool decodeField(const Json& object, std::string_view key, T& out) {
  const Json* value = findField(object, key);
  if (value == nullptr || value->is_null()) return true;
  return decodeArgument(*value, out);
}

template <class Record, std::size_t N>
bool decodeTexts(const Json& in, Record& out, const TextField<Record> (&fields)[N]) {
  return std::all_of(std::begin(fields), std::end(fields),
                     [&](const auto& f) { return decodeField(in, f.key, out.*f.member); });
}

template <class Item>
bool decodeList(const Json& object, std::string_view key, OptionalList<Item>& out) {
  const Json* value = findField(object, key);
  if (value == nullptr || value->is_null()) return true;
  if (!value->is_array()) return false;
  std::vector<Item> items;
  for (const auto& element : *value) {
    Item item;
    if (!element.is_null() && !decodeArgument(element, item)) return false;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

}  // namespace

const std::vector<std::string>& productAssetKinds() {
  static const std::vector<std::string> kinds{"real-photo", "supplier-photo", "packaging-photo",
                                              "video", "file"};
  return kinds;
}

bool isProductAssetKind(const std::string& kind) {
  const auto& kinds = productAssetKinds();
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

Json toJson(const ProductQuestion& question) {
  Json out = Json::object();
  out["id"] = question.id;
  out["question"] = question.question;
  out["answer"] = question.answer;
  return out;
}

Json toJson(const ProductAsset& asset) {
  Json out = Json::object();
  out["id"] = asset.id;
  out["productId"] = asset.productId;
  out["kind"] = asset.kind;
  out["name"] = asset.name;
  out["mimeType"] = asset.mimeType;
  out["size"] = asset.size;
  if (!asset.managedPath.empty()) out["managedPath"] = asset.managedPath;
  out["createdAt"] = asset.createdAt;
  return out;
}

Json toJson(const ProductRecord& r) {
  Json out = Json::object();
  out["id"] = r.id;
  out["sku"] = r.sku;
  out["name"] = r.name;
  out["englishName"] = r.englishName;
  out["category"] = r.category;
  out["material"] = r.material;
  out["unit"] = r.unit;
  out["hsCode"] = r.hsCode;
  out["currency"] = r.currency;
  out["referencePrice"] = r.referencePrice;
  out["moq"] = r.moq;
  out["supplyLink"] = r.supplyLink;
  out["productLength"] = r.productLength;
  out["productWidth"] = r.productWidth;
  out["productHeight"] = r.productHeight;
  out["productWeight"] = r.productWeight;
  out["packageLength"] = r.packageLength;
  out["packageWidth"] = r.packageWidth;
  out["packageHeight"] = r.packageHeight;
  out["netWeight"] = r.netWeight;
  out["grossWeight"] = r.grossWeight;
  out["unitsPerCarton"] = r.unitsPerCarton;
  out["packagingMethod"] = r.packagingMethod;
  out["cartonMark"] = r.cartonMark;
  out["salesPitch"] = r.salesPitch;
  out["notes"] = r.notes;
  out["questions"] = listToJson(r.questions, [](const ProductQuestion& q) { return toJson(q); });
  out["assets"] = listToJson(r.assets, [](const ProductAsset& a) { return toJson(a); });
  out["createdAt"] = r.createdAt;
  out["updatedAt"] = r.updatedAt;
  return out;
}

Json toJson(const std::vector<ProductRecord>& records) {
  Json out = Json::array();
  for (const auto& record : records) out.push_back(toJson(record));
  return out;
}

Json toJson(const std::vector<ProductAsset>& assets) {
  Json out = Json::array();
  for (const auto& asset : assets) out.push_back(toJson(asset));
  return out;
}

bool decodeArgument(const Json& in, ProductQuestion& out) {
  if (!in.is_object()) return false;
  out = {};
  return decodeTexts(in, out, questionTexts);
}

bool decodeArgument(const Json& in, ProductAsset& out) {
  if (!in.is_object()) return false;
  out = {};
  return decodeTexts(in, out, assetTexts) && decodeField(in, "size", out.size);
}

bool decodeArgument(const Json& in, ProductRecord& out) {
  if (!in.is_object()) return false;
  out = {};
  bool numbersOk =
      std::all_of(std::begin(productNumbers), std::end(productNumbers),
                  [&](const auto& f) { return decodeField(in, f.key, out.*f.member); });
  return numbersOk && decodeTexts(in, out, productTexts) &&
         decodeList(in, "questions", out.questions) && decodeList(in, "assets", out.assets);
}

}  // namespace tb
