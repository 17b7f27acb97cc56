/*
 * Converts product records, with their questions and assets, between JSON and the C++ structs.
 * Reading runs from decodeArgument or productFromJson through readProduct, which passes each list
 * element to its own reader function; writing mirrors this through the toJson overloads. The key
 * strings are repeated in the reader and the writer of each type, so a field that is added or
 * renamed must change in both to survive a round trip. The allowed asset kinds are also listed
 * here, but reading a record does not consult that list.
 */
#include "product_records.h"

#include <algorithm>

#include "json_record_reader.h"
#include "operation_table.h"

namespace tb {

namespace {

// Used as the element reader for the questions list, so each question is read by the same record
// mechanism as the product around it.
Result<ProductQuestion> questionFromJson(const Json& json) {
  return readJsonRecord<ProductQuestion>(json, [](JsonRecordReader& r, ProductQuestion& q) {
    r.text("id", q.id);
    r.text("question", q.question);
    r.text("answer", q.answer);
  });
}

Result<ProductAsset> assetFromJson(const Json& json) {
  return readJsonRecord<ProductAsset>(json, [](JsonRecordReader& r, ProductAsset& a) {
    r.text("id", a.id);
    r.text("productId", a.productId);
    // Taken as text without comparing it to productAssetKinds; a caller that needs a known kind
    // has to ask isProductAssetKind.
    r.text("kind", a.kind);
    r.text("name", a.name);
    r.text("mimeType", a.mimeType);
    r.integer("size", a.size);
    r.text("managedPath", a.managedPath);
    r.text("createdAt", a.createdAt);
  });
}

void readProduct(JsonRecordReader& r, ProductRecord& p) {
  r.text("id", p.id);
  r.text("sku", p.sku);
  r.text("name", p.name);
  r.text("englishName", p.englishName);
  r.text("category", p.category);
  r.text("material", p.material);
  r.text("unit", p.unit);
  r.text("hsCode", p.hsCode);
  r.text("currency", p.currency);
  r.real("referencePrice", p.referencePrice);
  r.real("moq", p.moq);
  r.text("supplyLink", p.supplyLink);
  r.real("productLength", p.productLength);
  r.real("productWidth", p.productWidth);
  r.real("productHeight", p.productHeight);
  r.real("productWeight", p.productWeight);
  r.real("packageLength", p.packageLength);
  r.real("packageWidth", p.packageWidth);
  r.real("packageHeight", p.packageHeight);
  r.real("netWeight", p.netWeight);
  r.real("grossWeight", p.grossWeight);
  r.real("unitsPerCarton", p.unitsPerCarton);
  r.text("packagingMethod", p.packagingMethod);
  r.text("cartonMark", p.cartonMark);
  r.text("salesPitch", p.salesPitch);
  r.text("notes", p.notes);
  // The nested lists get a function per element, which turns one JSON value into a struct or an
  // error.
  r.list("questions", p.questions, questionFromJson);
  r.list("assets", p.assets, assetFromJson);
  r.text("createdAt", p.createdAt);
  r.text("updatedAt", p.updatedAt);
}

}  // namespace

Result<ProductRecord> productFromJson(const Json& json) {
  return readJsonRecord<ProductRecord>(json, readProduct);
}

const std::vector<std::string>& productAssetKinds() {
  // Built on the first call and shared afterwards, so the returned reference stays valid for later
  // callers.
  static const std::vector<std::string> kinds{"real-photo", "supplier-photo", "packaging-photo",
                                              "video", "file"};
  return kinds;
}

bool isProductAssetKind(const std::string& kind) {
  const auto& kinds = productAssetKinds();
  // The match is exact and case-sensitive: "video" is accepted, "Video" and the empty string are
  // not.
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
  // The key is left out when there is no managed path, so consumers must treat it as optional; the
  // other keys are written even when their values are empty.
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
  // The lambdas choose the overload: toJson names several functions, so it could not be passed by
  // name to a generic parameter.
  out["questions"] = listToJson(r.questions, [](const ProductQuestion& q) { return toJson(q); });
  out["assets"] = listToJson(r.assets, [](const ProductAsset& a) { return toJson(a); });
  out["createdAt"] = r.createdAt;
  out["updatedAt"] = r.updatedAt;
  return out;
}

bool decodeArgument(const Json& in, ProductRecord& out) {
  // The object check comes first and short-circuits, so null, an array or a plain value returns
  // false without reaching the record decoder.
  return in.is_object() && decodeRecordArgument(in, out, productFromJson);
}

}  // namespace tb
