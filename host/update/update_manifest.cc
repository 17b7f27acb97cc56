/*
 * Decodes an update manifest, verifies its Ed25519 signature and applies the rules for an
 * installable update. parseAndVerifyManifestForChannel drives the path: strict JSON decoding, key
 * and signature decoding, signature check, channel match, then field checks; the first failure
 * ends it. The signature covers not the received bytes but a payload rebuilt from the decoded
 * fields, so the decoding and the payload code must agree on the fields. A second payload form
 * without the channel exists for legacy platform manifests, and accepting one fills in the channel
 * that the later match needs.
 */
#include "update/update_manifest.h"

#include <optional>

#include "support/base64.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/text_trim.h"
#include "support/utf8.h"
#include "update/update_url.h"
#include "update/update_version.h"

namespace tb {

namespace {

// Names outside this list are refused by decodeManifest. A new field needs an entry here, a reader
// there and a place in signingPayload if it is to be signed.
const std::vector<std::string_view> kManifestKeys = {
    "version",     "channel", "publishedAt", "mandatory",    "minimumSupportedVersion",
    "downloadUrl", "sha256",  "size",        "releaseNotes", "signature"};

// ---- Signing payload ---------------------------------------------------------------------

void appendPayloadString(std::string& out, std::string_view text) {
  std::string quoted;
  appendJsonString(quoted, text);
  // The line and paragraph separators break JavaScript string literals; escaped in what is signed.
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    // Near the end of the text compare() sees fewer than three bytes and cannot match, so nothing
    // past the end is read.
    if (quoted.compare(i, 3, "\xE2\x80\xA8") == 0 || quoted.compare(i, 3, "\xE2\x80\xA9") == 0) {
      out += quoted[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += quoted[i];
    }
  }
}

// The signature covers these exact bytes, so key order, the absence of spaces and the escaping
// cannot change without invalidating existing signatures. The signature field itself is left out.
std::string signingPayload(const UpdateManifest& m, bool withChannel) {
  std::string out = "{\"version\":";
  appendPayloadString(out, m.version);
  if (withChannel) {
    out += ",\"channel\":";
    appendPayloadString(out, m.channel);
  }
  out += ",\"publishedAt\":";
  appendPayloadString(out, m.publishedAt);
  out += m.mandatory ? ",\"mandatory\":true" : ",\"mandatory\":false";
  out += ",\"minimumSupportedVersion\":";
  appendPayloadString(out, m.minimumSupportedVersion);
  out += ",\"downloadUrl\":";
  appendPayloadString(out, m.downloadUrl);
  out += ",\"sha256\":";
  // Lower-cased so that a digest written in either case gives the same payload.
  appendPayloadString(out, lowerAscii(m.sha256));
  out += ",\"size\":" + std::to_string(m.size);
  out += ",\"releaseNotes\":";
  // An unset list and an empty one differ here: "null" against "[]".
  if (!m.releaseNotes) {
    out += "null";
  } else {
    out += '[';
    for (std::size_t i = 0; i < m.releaseNotes->size(); ++i) {
      if (i > 0) out += ',';
      appendPayloadString(out, (*m.releaseNotes)[i]);
    }
    out += ']';
  }
  out += '}';
  return out;
}

// ---- Strict decoding -----------------------------------------------------------------------

Status readText(const Json& object, std::string_view key, std::string& out) {
  const Json* value = findField(object, key);
  // Absent and null both leave the default in out; only a wrong type is an error. The readers
  // below share this rule.
  if (!value || value->is_null()) return okStatus();
  if (!value->is_string()) return errorf("field %q must be a string", key);
  out = value->get<std::string>();
  return okStatus();
}

Status readBool(const Json& object, std::string_view key, bool& out) {
  const Json* value = findField(object, key);
  if (!value || value->is_null()) return okStatus();
  if (!value->is_boolean()) return errorf("field %q must be a boolean", key);
  out = value->get<bool>();
  return okStatus();
}

Status readInteger(const Json& object, std::string_view key, std::int64_t& out) {
  const Json* value = findField(object, key);
  if (!value || value->is_null()) return okStatus();
  // The JSON library keeps non-negative literals as unsigned and negative ones as signed, hence
  // two branches.
  if (value->is_number_integer() && !value->is_number_unsigned()) {
    out = value->get<std::int64_t>();
    return okStatus();
  }
  // 9223372036854775807 still fits; one more is refused, as are fractions such as 1.5.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() <= INT64_MAX) {
    out = static_cast<std::int64_t>(value->get<std::uint64_t>());
    return okStatus();
  }
  return errorf("field %q must be a 64-bit integer", key);
}

Status readTextList(const Json& object, std::string_view key, OptionalList<std::string>& out) {
  const Json* value = findField(object, key);
  if (!value || value->is_null()) return okStatus();
  if (!value->is_array()) return errorf("field %q must be a list of strings", key);
  std::vector<std::string> items;
  for (const Json& item : *value) {
    if (item.is_null()) {
      // A null item becomes an empty string instead of an error.
      items.emplace_back();
    } else if (item.is_string()) {
      items.push_back(item.get<std::string>());
    } else {
      return errorf("field %q must be a list of strings", key);
    }
  }
  out = std::move(items);
  return okStatus();
}

Result<UpdateManifest> decodeManifest(const Json& object) {
  UpdateManifest m;
  if (object.is_null()) return m;
  if (!object.is_object()) return Error{"manifest must be a JSON object"};
  std::vector<std::string> unknown = unknownFields(object, kManifestKeys);
  if (!unknown.empty()) return errorf("unknown field %q", unknown.front());
  // The braced list runs every reader before the loop starts; the first failure in list order is
  // the one reported, and the partly filled m is dropped.
  for (Status status : {readText(object, "version", m.version), readText(object, "channel", m.channel),
                        readText(object, "publishedAt", m.publishedAt),
                        readBool(object, "mandatory", m.mandatory),
                        readText(object, "minimumSupportedVersion", m.minimumSupportedVersion),
                        readText(object, "downloadUrl", m.downloadUrl),
                        readText(object, "sha256", m.sha256), readInteger(object, "size", m.size),
                        readTextList(object, "releaseNotes", m.releaseNotes),
                        readText(object, "signature", m.signature)}) {
    if (!status.ok()) return status.error();
  }
  return m;
}

// ---- Field rules ---------------------------------------------------------------------------

bool isHexDigest(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
  // Too little text gives no value, not a shorter number; signs and spaces are refused too.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Indexes a twelve-entry table, so month must lie in 1 to 12. 2024 and 2000 are leap years, 1900
// is not.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool validZone(std::string_view zone) {
  // Upper-case "Z" or a form such as "+08:00"; "+0800" and "+24:00" are refused.
  if (zone == "Z") return true;
  if (zone.size() != 6 || (zone[0] != '+' && zone[0] != '-') || zone[3] != ':') return false;
  std::optional<int> hours = digits(zone, 1, 2), minutes = digits(zone, 4, 2);
  return hours && minutes && *hours < 24 && *minutes < 60;
}

// The platform's own prefix ("/stable/" right below the host) is the only one that may
// still carry manifests signed before channels existed.
bool legacyAllowed(const UpdateManifest& manifest, const ManifestExpectations& expected) {
  return manifest.channel.empty() && expected.channel == "stable" &&
         escapedURLPath(expected.downloadPrefix) == "/stable/";
}

// Verifies the current payload, then (where allowed) the legacy one; on legacy acceptance the
// channel becomes the expected one.
Status verifySignature(UpdateManifest& manifest, std::string_view key, std::string_view signature,
                       std::string_view body, const ManifestExpectations& expected) {
  if (verifyEd25519(key, signature, manifestSigningPayload(manifest))) return okStatus();
  if (legacyAllowed(manifest, expected)) {
    // The decoded manifest cannot tell an absent channel from a null or empty one, so the body is
    // parsed again: only a manifest without the key may use the legacy payload.
    Result<JsonDocument> generic = parseJsonDocument(body);
    if (!generic.ok()) return errorf("更新清单格式无效: %w", generic.error());
    const Json& object = generic->value;
    const bool hasChannel = object.is_object() && object.contains("channel");
    if (!hasChannel && verifyEd25519(key, signature, legacyPlatformManifestSigningPayload(manifest))) {
      // Set only after the signature holds; the caller's channel comparison would refuse an empty
      // channel.
      manifest.channel = expected.channel;
      return okStatus();
    }
  }
  return Error{"更新清单签名校验失败"};
}

Status checkFields(const UpdateManifest& m, const ManifestExpectations& expected) {
  Result<int> order = compareVersions(m.version, expected.currentVersion);
  if (!order.ok()) return order.error();
  // An equal version passes; only a lower one is refused.
  if (*order < 0) return Error{"拒绝安装低于当前版本的更新"};
  if (Result<Version> minimum = parseVersion(m.minimumSupportedVersion); !minimum.ok()) {
    return errorf("最低支持版本无效: %w", minimum.error());
  }
  if (!isRfc3339Time(m.publishedAt)) return Error{"更新发布时间无效"};
  if (m.size < 1 || m.size > kMaxUpdateBytes) return Error{"更新程序大小超出允许范围"};
  if (m.releaseNotes && m.releaseNotes->size() > kMaxReleaseNotes) return Error{"更新说明条目过多"};
  if (m.releaseNotes) {
    for (const std::string& note : *m.releaseNotes) {
      // Counts code points, so a Chinese character of three bytes uses up one, not three.
      if (codePointCount(note) > kMaxReleaseNoteLength) return Error{"更新说明单条内容过长"};
    }
  }
  if (!isHexDigest(m.sha256)) return Error{"更新程序 SHA-256 格式无效"};
  if (Status url = validateHTTPSURL(m.downloadUrl, expected.allowedHosts); !url.ok()) return url;
  // An allowed host is not enough: the URL must also pass the check against the expected download
  // prefix.
  return validateDownloadURLPrefix(m.downloadUrl, expected.downloadPrefix);
}

}  // namespace

std::string manifestSigningPayload(const UpdateManifest& manifest) { return signingPayload(manifest, true); }

std::string legacyPlatformManifestSigningPayload(const UpdateManifest& manifest) {
  return signingPayload(manifest, false);
}

Json toJson(const UpdateManifest& m) {
  Json json = Json::object();
  json["version"] = m.version;
  json["channel"] = m.channel;
  json["publishedAt"] = m.publishedAt;
  json["mandatory"] = m.mandatory;
  json["minimumSupportedVersion"] = m.minimumSupportedVersion;
  json["downloadUrl"] = m.downloadUrl;
  json["sha256"] = m.sha256;
  json["size"] = m.size;
  json["releaseNotes"] = listToJson(m.releaseNotes, [](const std::string& note) { return Json(note); });
  json["signature"] = m.signature;
  return json;
}

Result<UpdateManifest> decodeUpdateManifest(std::string_view body) {
  Result<JsonDocument> document = parseJsonDocument(body);
  if (!document.ok()) return errorf("更新清单格式无效: %w", document.error());
  Result<UpdateManifest> decoded = decodeManifest(document->value);
  if (!decoded.ok()) return errorf("更新清单格式无效: %w", decoded.error());
  // Looked at after decoding, so a bad field is reported before trailing content.
  if (document->trailing != JsonTrailing::none) return Error{"更新清单包含多余内容"};
  return decoded;
}

Result<UpdateManifest> parseAndVerifyManifestForChannel(std::string_view body,
                                                        const ManifestExpectations& expected) {
  if (body.empty() || body.size() > kMaxManifestBytes) return Error{"更新清单为空或超过大小限制"};
  Result<UpdateManifest> decoded = decodeUpdateManifest(body);
  if (!decoded.ok()) return decoded.error();
  UpdateManifest manifest = std::move(decoded).value();

  Result<std::string> key = decodeBase64Padded(trimSpace(expected.publicKey));
  if (!key.ok() || key->size() != kEd25519PublicKeyBytes) return Error{"自动更新公钥未正确配置"};
  Result<std::string> signature = decodeBase64Padded(trimSpace(manifest.signature));
  if (!signature.ok() || signature->size() != kEd25519SignatureBytes) return Error{"更新清单签名格式无效"};
  // Takes the manifest by reference and may fill in its channel, so it has to run before the
  // channel comparison. The field rules come last and thus see only signed values.
  if (Status verified = verifySignature(manifest, *key, *signature, body, expected); !verified.ok()) {
    return verified.error();
  }
  // The blank test refuses an empty channel even when the expected one is empty too.
  if (trimSpace(manifest.channel).empty() || manifest.channel != expected.channel) {
    return Error{"更新清单通道与当前品牌不匹配"};
  }
  if (Status fields = checkFields(manifest, expected); !fields.ok()) return fields.error();
  return manifest;
}

bool isRfc3339Time(std::string_view t) {
  // Twenty characters is the shortest form, as in "2024-01-02T03:04:05Z"; checking the length
  // first keeps the fixed positions in range.
  if (t.size() < 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') {
    return false;
  }
  std::optional<int> year = digits(t, 0, 4), month = digits(t, 5, 2), day = digits(t, 8, 2),
                     hour = digits(t, 11, 2), minute = digits(t, 14, 2), second = digits(t, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return false;
  // The month range has to be settled before daysInMonth is called; 2023-02-29 fails at the last
  // test.
  if (*month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) return false;
  if (*hour > 23 || *minute > 59 || *second > 59) return false;
  std::size_t at = 19;
  if (t[at] == '.') {
    std::size_t end = at + 1;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
    // "05.Z" has a dot but no digits and is refused. With "05.25+08:00", end moves from 20 to 22
    // and the zone check gets "+08:00".
    if (end == at + 1) return false;
    at = end;
  }
  return validZone(t.substr(at));
}

}  // namespace tb
