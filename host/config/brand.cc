/*
 * Turns a base64 JSON manifest into a checked BrandConfig, or supplies the built-in one when there
 * is no manifest. loadBrandConfig runs the stages in order: compact text, base64, JSON, keys and
 * types, trailing data, required fields, value rules; the first failure is returned. The kFields
 * table drives the key, type and presence checks, and later stages lean on the ones before them.
 * The built-in brand skips validateBrandConfig, which would refuse its reserved tenant code.
 */
#include "config/brand.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "support/base64.h"
#include "support/errors.h"
#include "support/text_trim.h"
#include "support/utf8.h"

namespace tb {

namespace {

enum class FieldType { text, boolean };

// One manifest key and the JSON type its value must have.
struct BrandField {
  std::string_view key;
  FieldType type;
};

// Declared order: also the order in which missing keys are reported.
constexpr std::array<BrandField, 8> kFields = {{
    {"tenantCode", FieldType::text},
    {"nameZh", FieldType::text},
    {"nameEn", FieldType::text},
    {"shortMark", FieldType::text},
    {"logoUrl", FieldType::text},
    {"themeId", FieldType::text},
    {"showCooperation", FieldType::boolean},
    {"updateChannel", FieldType::text},
}};

// Both limits count code points, not bytes: 塔文盒子 counts 4 although it takes 12 bytes in UTF-8.
constexpr std::size_t kMaxNameLength = 80;
constexpr std::size_t kMaxShortMarkLength = 8;

// ---- Patterns -------------------------------------------------------------------------

bool isLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isAlnum(char c) { return isLowerAlnum(c) || (c >= 'A' && c <= 'Z'); }

// A lower-case letter or digit, then up to maxLength - 1 characters that are lower-case
// letters, digits or one of `extra`.
bool matchesCode(std::string_view text, std::size_t maxLength, std::string_view extra) {
  // The empty test must stand before front(), which needs at least one character.
  if (text.empty() || text.size() > maxLength || !isLowerAlnum(text.front())) return false;
  return std::all_of(text.begin() + 1, text.end(), [extra](char c) {
    return isLowerAlnum(c) || extra.find(c) != std::string_view::npos;
  });
}

// "/brand-assets/" + a letter or digit + [A-Za-z0-9._-]* + ".png", ".webp" or ".jpg".
bool matchesLogoPathPattern(std::string_view path) {
  constexpr std::string_view kFolder = "/brand-assets/";
  if (!path.starts_with(kFolder)) return false;
  std::string_view name = path.substr(kFolder.size());
  if (name.empty() || !isAlnum(name.front())) return false;
  // A slash is not allowed here, so the logo lies directly in the folder. Upper case passes in the
  // name, but the extensions below are matched in lower case.
  bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
    return isAlnum(c) || c == '.' || c == '_' || c == '-';
  });
  if (!allowed) return false;
  for (std::string_view extension : {".png", ".webp", ".jpg"}) {
    if (name.size() > extension.size() && name.ends_with(extension)) return true;
  }
  return false;
}

// ---- Validation helpers ---------------------------------------------------------------

bool isCleanDisplayText(std::string_view text) {
  // Inner spaces pass; text that trimSpace would shorten does not.
  return !text.empty() && trimSpace(text).size() == text.size();
}

// The pattern admits dots, so a..b.png matches it and only the search for two dots turns it away.
bool isValidLogoPath(std::string_view path) {
  return matchesLogoPathPattern(path) && path.find("..") == std::string_view::npos &&
         path.find('\\') == std::string_view::npos;
}

// ---- Manifest decoding ----------------------------------------------------------------

bool isCompactText(std::string_view manifest) {
  return trimSpace(manifest).size() == manifest.size() &&
         manifest.find_first_of(" \t\r\n") == std::string_view::npos;
}

// Accepts both forms: the single byte a is YQ== padded and YQ unpadded. When both attempts fail,
// the error reported is the one from the unpadded attempt.
Result<std::string> decodeManifestBase64(std::string_view manifest) {
  auto padded = decodeBase64Padded(manifest);
  if (padded.ok()) return padded;
  auto unpadded = decodeBase64Unpadded(manifest);
  if (unpadded.ok()) return unpadded;
  return errorf("decode brand manifest: %w", unpadded.error());
}

// Names for error messages; whatever fails the first five tests is called object.
std::string_view jsonTypeName(const Json& value) {
  if (value.is_null()) return "null";
  if (value.is_boolean()) return "bool";
  if (value.is_number()) return "number";
  if (value.is_string()) return "string";
  if (value.is_array()) return "array";
  return "object";
}

// The field a key decodes into: an exact match first, otherwise one equal ignoring case.
const BrandField* fieldForKey(std::string_view key) {
  // A full pass for exact matches comes before the folded pass, so the exact key wins whatever its
  // place in the table. The result points into kFields, which lasts for the whole program.
  for (const BrandField& field : kFields) {
    if (field.key == key) return &field;
  }
  for (const BrandField& field : kFields) {
    if (equalFold(field.key, key)) return &field;
  }
  return nullptr;
}

bool fitsField(const Json& value, FieldType type) {
  // Left to brandFromManifestObject, which then reports the field as missing rather than mistyped.
  if (value.is_null()) return true;  // null leaves the field unset
  return type == FieldType::boolean ? value.is_boolean() : value.is_string();
}

// Refuses unknown keys and values of the wrong JSON type, in document order.
Status checkManifestObject(const Json& manifest) {
  if (manifest.is_null()) return okStatus();  // decodes to nothing: every field missing
  if (!manifest.is_object()) {
    return errorf("cannot decode %s into the brand manifest object", jsonTypeName(manifest));
  }
  // The first bad entry ends the check, and an unknown key is reported without a look at its
  // value.
  for (const auto& [key, value] : manifest.items()) {
    const BrandField* field = fieldForKey(key);
    if (field == nullptr) return errorf("unknown field %q", key);
    if (!fitsField(value, field->type)) {
      return errorf("cannot decode %s into field %s of type %s", jsonTypeName(value), field->key,
                    field->type == FieldType::boolean ? "bool" : "string");
    }
  }
  return okStatus();
}

Status checkTrailing(const JsonDocument& document) {
  switch (document.trailing) {
    case JsonTrailing::none: return okStatus();
    case JsonTrailing::value: return Error{"parse brand manifest: trailing JSON value"};
    case JsonTrailing::malformed:
      return errorf("parse brand manifest trailing data: %w", document.trailingError);
  }
  return okStatus();
}

// Needs checkManifestObject to have passed: the loop proves only that each field is present and
// not null, while get relies on the types checked there.
Result<BrandConfig> brandFromManifestObject(const Json& manifest) {
  for (const BrandField& field : kFields) {
    const Json* value = findField(manifest, field.key);
    if (value == nullptr || value->is_null()) {
      return errorf("brand manifest missing required field %s", field.key);
    }
  }
  auto text = [&manifest](std::string_view key) {
    return findField(manifest, key)->get<std::string>();
  };
  BrandConfig brand;
  brand.tenantCode = text("tenantCode");
  brand.nameZh = text("nameZh");
  brand.nameEn = text("nameEn");
  brand.shortMark = text("shortMark");
  brand.logoUrl = text("logoUrl");
  brand.themeId = text("themeId");
  brand.showCooperation = findField(manifest, "showCooperation")->get<bool>();
  brand.updateChannel = text("updateChannel");
  return brand;
}

}  // namespace

// 63 characters at most: shop-1 matches, -shop and Shop do not.
bool matchesTenantCodePattern(std::string_view code) { return matchesCode(code, 63, "-"); }

// One character longer than a tenant code may be, with dot and underscore allowed after the first
// character: beta.2 matches, .beta does not.
bool matchesUpdateChannelPattern(std::string_view channel) {
  return matchesCode(channel, 64, "._-");
}

BrandConfig defaultBrand() {
  BrandConfig brand;
  brand.tenantCode = std::string(kDefaultTenantCode);
  brand.nameZh = "塔文盒子";
  brand.nameEn = "TARNWICK BOX";
  brand.shortMark = "TB";
  brand.logoUrl = "";
  brand.themeId = "graphite-green";
  brand.showCooperation = true;
  brand.updateChannel = "stable";
  return brand;
}

// Keys are spelled as in kFields, so a key renamed in one place must be renamed in both, and in
// brandFromManifestObject.
Json toJson(const BrandConfig& brand) {
  Json json = Json::object();
  json["tenantCode"] = brand.tenantCode;
  json["nameZh"] = brand.nameZh;
  json["nameEn"] = brand.nameEn;
  json["shortMark"] = brand.shortMark;
  json["logoUrl"] = brand.logoUrl;
  json["themeId"] = brand.themeId;
  json["showCooperation"] = brand.showCooperation;
  json["updateChannel"] = brand.updateChannel;
  return json;
}

Result<BrandConfig> loadBrandConfig(std::string_view manifest) {
  if (manifest.empty()) return defaultBrand();
  if (!isCompactText(manifest)) return Error{"brand manifest must be compact base64"};
  auto decoded = decodeManifestBase64(manifest);
  if (!decoded.ok()) return decoded.error();
  auto document = parseJsonDocument(decoded.value());
  if (!document.ok()) return errorf("parse brand manifest: %w", document.error());
  if (auto checked = checkManifestObject(document->value); !checked.ok()) {
    return errorf("parse brand manifest: %w", checked.error());
  }
  // Checked after the object, so a bad field is reported ahead of trailing data.
  if (auto trailing = checkTrailing(document.value()); !trailing.ok()) return trailing.error();
  auto brand = brandFromManifestObject(document->value);
  if (!brand.ok()) return brand;
  if (auto valid = validateBrandConfig(brand.value()); !valid.ok()) return valid.error();
  return brand;
}

Status validateBrandConfig(const BrandConfig& brand) {
  if (!matchesTenantCodePattern(brand.tenantCode)) return Error{"invalid brand tenant code"};
  // The default code belongs to the built-in brand, which loadBrandConfig returns without this
  // check; a manifest may not claim it.
  if (brand.tenantCode == kDefaultTenantCode) {
    return Error{"brand tenant code collides with platform"};
  }
  const std::pair<std::string_view, const std::string*> displayTexts[] = {
      {"nameZh", &brand.nameZh}, {"nameEn", &brand.nameEn}, {"shortMark", &brand.shortMark}};
  // Blank or untrimmed text is reported by key; the length check that follows gives one message
  // for all three.
  for (const auto& [key, value] : displayTexts) {
    if (!isCleanDisplayText(*value)) return errorf("invalid brand %s", key);
  }
  if (codePointCount(brand.nameZh) > kMaxNameLength ||
      codePointCount(brand.nameEn) > kMaxNameLength ||
      codePointCount(brand.shortMark) > kMaxShortMarkLength) {
    return Error{"brand display text is too long"};
  }
  if (!isValidLogoPath(brand.logoUrl)) return Error{"invalid brand logo path"};
  // No fallback here: a theme id outside kThemeIds fails the whole brand.
  if (std::find(kThemeIds.begin(), kThemeIds.end(), brand.themeId) == kThemeIds.end()) {
    return Error{"invalid brand theme"};
  }
  if (!matchesUpdateChannelPattern(brand.updateChannel)) {
    return Error{"invalid brand update channel"};
  }
  return okStatus();
}

}  // namespace tb
