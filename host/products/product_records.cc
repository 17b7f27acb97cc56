/*
 * Converts product records to and from JSON through one field list per record type. The same
 * generic lambda is handed to a writer with a const record or to a reader with a record to fill,
 * so both directions agree on keys and types by construction. Decoding text tries a quick reader
 * for the plain form first and falls back to the full parser, while callers that already hold a
 * Json value enter at the second stage.
 */
#include "products/product_records.h"

#include <algorithm>

#include "framework/operation_table.h"
#include "support/json_plain_record.h"
#include "support/json_record_reader.h"
#include "support/json_record_writer.h"

namespace tb {

namespace {

// Each record's fields in declared order, for reading (JsonRecordReader, the plain reader, a
// record) and for writing (JsonRecordWriter, a const record) alike.

constexpr auto questionFields = [](auto& v, auto& q) {
  v.text("id", q.id);
  v.text("question", q.question);
  v.text("answer", q.answer);
};

// Must work for const and non-const records alike, so it may only pass members on to the visitor
// and not change them itself.
constexpr auto assetFields = [](auto& v, auto& a) {
  v.text("id", a.id);
  v.text("productId", a.productId);
  v.text("kind", a.kind);
  v.text("name", a.name);
  v.text("mimeType", a.mimeType);
  v.integer("size", a.size);
  v.textOmittedWhenEmpty("managedPath", a.managedPath);
  v.text("createdAt", a.createdAt);
};

// The call order is the key order of the written JSON. A member added to ProductRecord but not
// here is neither written nor read back, so its value would be lost on the way through the store.
constexpr auto productFields = [](auto& v, auto& p) {
  v.text("id", p.id);
  v.text("sku", p.sku);
  v.text("name", p.name);
  v.text("englishName", p.englishName);
  v.text("category", p.category);
  v.text("material", p.material);
  v.text("unit", p.unit);
  v.text("hsCode", p.hsCode);
  v.text("currency", p.currency);
  v.real("referencePrice", p.referencePrice);
  v.real("moq", p.moq);
  v.text("supplyLink", p.supplyLink);
  v.real("productLength", p.productLength);
  v.real("productWidth", p.productWidth);
  v.real("productHeight", p.productHeight);
  v.real("productWeight", p.productWeight);
  v.real("packageLength", p.packageLength);
  v.real("packageWidth", p.packageWidth);
  v.real("packageHeight", p.packageHeight);
  v.real("netWeight", p.netWeight);
  v.real("grossWeight", p.grossWeight);
  v.real("unitsPerCarton", p.unitsPerCarton);
  v.text("packagingMethod", p.packagingMethod);
  v.text("cartonMark", p.cartonMark);
  v.text("salesPitch", p.salesPitch);
  v.text("notes", p.notes);
  v.list("questions", p.questions, questionFields);
  v.list("assets", p.assets, assetFields);
  v.text("createdAt", p.createdAt);
  v.text("updatedAt", p.updatedAt);
  v.textOmittedWhenEmpty("updatedBy", p.updatedBy);
};

// A typical record's length with a few assets, to size a list's text once.
constexpr std::size_t kTypicalProductJson = 2048;

}  // namespace

std::string encodeProduct(const ProductRecord& record) {
  return JsonRecordWriter::encode(record, productFields, kTypicalProductJson);
}

std::string encodeProducts(const std::vector<ProductRecord>& records) {
  return JsonRecordWriter::encodeList(records, productFields, kTypicalProductJson);
}

Json toJson(const ProductQuestion& question) { return JsonRecordWriter::json(question, questionFields); }
Json toJson(const ProductAsset& asset) { return JsonRecordWriter::json(asset, assetFields); }
Json toJson(const ProductRecord& record) { return JsonRecordWriter::json(record, productFields); }

Result<ProductRecord> productFromJson(const Json& json) {
  return readJsonRecord<ProductRecord>(json, productFields);
}

std::optional<ProductRecord> decodePlainProduct(std::string_view jsonText) {
  return readPlainJsonRecord<ProductRecord>(jsonText, productFields);
}

// An empty result from the plain reader is not an error: it only sends the text through the strict
// parser, which then yields the record or the error to report.
Result<ProductRecord> decodeProduct(std::string_view jsonText) {
  if (auto plain = decodePlainProduct(jsonText)) return std::move(*plain);
  auto parsed = parseJsonStrict(jsonText);
  if (!parsed.ok()) return parsed.error();
  return productFromJson(parsed.value());
}

// Built once on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<std::string>& productAssetKinds() {
  static const std::vector<std::string> kinds{"real-photo", "supplier-photo", "packaging-photo",
                                              "video", "file"};
  return kinds;
}

// Exact comparison: "video" is a kind, "Video" and the empty string are not.
bool isProductAssetKind(const std::string& kind) {
  const auto& kinds = productAssetKinds();
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Passing productFromJson makes an argument follow the same rules for missing keys and wrong types
// as a stored record.
bool decodeArgument(const Json& in, ProductRecord& out) {
  return decodeRecordArgument(in, out, productFromJson);
}

}  // namespace tb
