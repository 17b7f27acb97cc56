#include "product_records.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "operation_table.h"
#include "support/utf8.h"

namespace tb {

namespace {

// Case-folded form of a key, so that one look-up finds a field whatever the key's letter case.
std::string foldKey(std::string_view key) {
  std::string out;
  for (std::size_t i = 0; i < key.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(key, i, c);
    if (length == 0) {
      out.push_back(key[i++]);
      continue;
    }
    appendUtf8(out, foldCase(c));
    i += length;
  }
  return out;
}

template <class T>
bool decodeValue(const Json& in, T& out) {
  return decodeArgument(in, out);
}

template <class Item>
bool decodeValue(const Json& in, OptionalList<Item>& out) {
  if (!in.is_array()) return false;
  std::vector<Item> items;
  for (const auto& element : in) {
    Item item;
    if (!element.is_null() && !decodeArgument(element, item)) return false;
    items.push_back(std::move(item));
  }
  out = std::move(items);
  return true;
}

// The JSON fields of a record. Keys match case-insensitively and the later key wins, as with
// findField, but the object is walked once instead of once per field.
template <class Record>
class FieldTable {
 public:
  using Reader = std::function<bool(const Json&, Record&)>;

  template <class T>
  FieldTable& add(std::string_view key, T Record::*member) {
    readers_[foldKey(key)] = [member](const Json& value, Record& record) {
      if (value.is_null()) {
        record.*member = T{};
        return true;
      }
      return decodeValue(value, record.*member);
    };
    return *this;
  }

  bool decode(const Json& in, Record& out) const {
    if (!in.is_object()) return false;
    out = {};
    for (const auto& [key, value] : in.items()) {
      auto reader = readers_.find(foldKey(key));
      if (reader != readers_.end() && !reader->second(value, out)) return false;
    }
    return true;
  }

 private:
  std::unordered_map<std::string, Reader> readers_;
};

const FieldTable<ProductQuestion>& questionFields() {
  static const auto table = FieldTable<ProductQuestion>()
                                .add("id", &ProductQuestion::id)
                                .add("question", &ProductQuestion::question)
                                .add("answer", &ProductQuestion::answer);
  return table;
}

const FieldTable<ProductAsset>& assetFields() {
  static const auto table = FieldTable<ProductAsset>()
                                .add("id", &ProductAsset::id)
                                .add("productId", &ProductAsset::productId)
                                .add("kind", &ProductAsset::kind)
                                .add("name", &ProductAsset::name)
                                .add("mimeType", &ProductAsset::mimeType)
                                .add("size", &ProductAsset::size)
                                .add("managedPath", &ProductAsset::managedPath)
                                .add("createdAt", &ProductAsset::createdAt);
  return table;
}

const FieldTable<ProductRecord>& productFields() {
  using R = ProductRecord;
  static const auto table = FieldTable<R>()
                                .add("id", &R::id)
                                .add("sku", &R::sku)
                                .add("name", &R::name)
                                .add("englishName", &R::englishName)
                                .add("category", &R::category)
                                .add("material", &R::material)
                                .add("unit", &R::unit)
                                .add("hsCode", &R::hsCode)
                                .add("currency", &R::currency)
                                .add("referencePrice", &R::referencePrice)
                                .add("moq", &R::moq)
                                .add("supplyLink", &R::supplyLink)
                                .add("productLength", &R::productLength)
                                .add("productWidth", &R::productWidth)
                                .add("productHeight", &R::productHeight)
                                .add("productWeight", &R::productWeight)
                                .add("packageLength", &R::packageLength)
                                .add("packageWidth", &R::packageWidth)
                                .add("packageHeight", &R::packageHeight)
                                .add("netWeight", &R::netWeight)
                                .add("grossWeight", &R::grossWeight)
                                .add("unitsPerCarton", &R::unitsPerCarton)
                                .add("packagingMethod", &R::packagingMethod)
                                .add("cartonMark", &R::cartonMark)
                                .add("salesPitch", &R::salesPitch)
                                .add("notes", &R::notes)
                                .add("questions", &R::questions)
                                .add("assets", &R::assets)
                                .add("createdAt", &R::createdAt)
                                .add("updatedAt", &R::updatedAt);
  return table;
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

bool decodeArgument(const Json& in, ProductQuestion& out) { return questionFields().decode(in, out); }

bool decodeArgument(const Json& in, ProductAsset& out) { return assetFields().decode(in, out); }

bool decodeArgument(const Json& in, ProductRecord& out) { return productFields().decode(in, out); }

}  // namespace tb
