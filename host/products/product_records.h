#pragma once
// The product library's records as the interface reads and writes them.
// Thread safety: plain values and pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace tb {

struct ProductQuestion {
  std::string id;
  std::string question;
  std::string answer;
};

// One managed file attached to a product (a row of the asset index).
struct ProductAsset {
  std::string id;
  std::string productId;
  std::string kind;  // one of productAssetKinds()
  std::string name;  // file name of the imported source file
  std::string mimeType;
  std::int64_t size = 0;
  std::string managedPath;  // absolute path of the managed copy; left out of JSON when empty
  std::string createdAt;
};

struct ProductRecord {
  std::string id;
  std::string sku;
  std::string name;
  std::string englishName;
  std::string category;
  std::string material;
  std::string unit;
  std::string hsCode;
  std::string currency;
  double referencePrice = 0;
  double moq = 0;
  std::string supplyLink;
  double productLength = 0, productWidth = 0, productHeight = 0;
  double productWeight = 0;
  double packageLength = 0, packageWidth = 0, packageHeight = 0;
  double netWeight = 0, grossWeight = 0;
  double unitsPerCarton = 0;
  std::string packagingMethod;
  std::string cartonMark;
  std::string salesPitch;
  std::string notes;
  OptionalList<ProductQuestion> questions;
  OptionalList<ProductAsset> assets;
  std::string createdAt;
  std::string updatedAt;
  // The seat that saved last, on the team server; empty (and left out of JSON) on a desk.
  std::string updatedBy;
};

// "real-photo", "supplier-photo", "packaging-photo", "video", "file".
const std::vector<std::string>& productAssetKinds();
bool isProductAssetKind(const std::string& kind);

// The record's JSON text (as stored, and as the bound operations answer), written straight
// from the fields: keys in declared order, absent lists as null.
std::string encodeProduct(const ProductRecord& record);
// A JSON array of encodeProduct texts, written into one buffer.
std::string encodeProducts(const std::vector<ProductRecord>& records);

// The same as JSON values, for callers that look into them.
Json toJson(const ProductQuestion& question);
Json toJson(const ProductAsset& asset);
Json toJson(const ProductRecord& record);

// For bound operations returning products.
inline std::string encodeResult(const ProductRecord& record) { return encodeProduct(record); }
inline std::string encodeResult(const std::vector<ProductRecord>& records) {
  return encodeProducts(records);
}

// Lenient about missing keys and nulls (they keep the default), strict about types: a value
// of the wrong JSON type refuses the whole record, naming the field. Unknown keys are ignored.
Result<ProductRecord> productFromJson(const Json& json);
// The same from JSON text; text in the plain form the host writes (json_plain_record.h) is
// read without building a Json value first.
Result<ProductRecord> decodeProduct(std::string_view jsonText);
std::optional<ProductRecord> decodePlainProduct(std::string_view jsonText);
// The same for a bound operation's argument, which must be an object (null is refused).
bool decodeArgument(const Json& in, ProductRecord& out);

}  // namespace tb
