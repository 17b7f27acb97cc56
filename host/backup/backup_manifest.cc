/*
 * Turns a manifest into JSON text and back, with the checks on the way in. decodeBackupManifest
 * reads the format first, then the text fields, then passes each listed file through decodeFile;
 * the set of paths seen so far is shared across that list so that a repeat is caught. The first
 * failed check ends decoding with its own error, so a manifest is returned whole or not at all.
 */
#include "backup/backup_manifest.h"

#include <limits>
#include <set>

#include "framework/asset_pack.h"
#include "support/errors.h"
#include "support/json.h"
#include "support/utf8.h"

namespace tb {

namespace {

constexpr std::size_t kMaxArchivePath = 4096;

Json fileToJson(const BackupFileEntry& file) {
  Json json = Json::object();
  json["path"] = file.path;
  json["size"] = file.size;
  json["sha256"] = file.sha256;
  return json;
}

bool isLowerHexDigest(std::string_view text) {
  // 32 digest bytes make 64 digits; upper case is refused below, so one digest has one spelling.
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

Error missingField(std::string_view key) {
  return errorf("backup manifest field %s is missing or has the wrong type", key);
}

Status readText(const Json& object, std::string_view key, std::string& out) {
  const Json* value = findField(object, key);
  if (value == nullptr || !value->is_string()) return missingField(key);
  out = value->get<std::string>();
  return okStatus();
}

Status readInteger(const Json& object, std::string_view key, std::int64_t& out) {
  const Json* value = findField(object, key);
  if (value == nullptr || !value->is_number_integer()) return missingField(key);
  // The parser can hold integers above INT64_MAX as unsigned; 9223372036854775808 would turn
  // negative in the conversion below, so it is refused here.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
    return missingField(key);
  }
  out = value->get<std::int64_t>();
  return okStatus();
}

Result<BackupFileEntry> decodeFile(const Json& item, std::set<std::string>& seen) {
  BackupFileEntry file;
  if (!item.is_object()) return missingField("files");
  if (Status s = readText(item, "path", file.path); !s.ok()) return s.error();
  if (Status s = readInteger(item, "size", file.size); !s.ok()) return s.error();
  if (Status s = readText(item, "sha256", file.sha256); !s.ok()) return s.error();
  // The manifest is the archive's own entry, so it may not also appear as a listed file.
  if (!isSafeArchivePath(file.path) || file.path == kBackupManifestName) {
    return errorf("backup manifest lists an unsafe path %q", file.path);
  }
  if (!seen.insert(file.path).second) return errorf("backup manifest lists %q twice", file.path);
  if (file.size < 0 || !isLowerHexDigest(file.sha256)) {
    return errorf("backup manifest has a bad size or hash for %q", file.path);
  }
  return file;
}

}  // namespace

std::string encodeBackupManifest(const BackupManifest& manifest) {
  Json json = Json::object();
  json["format"] = manifest.format;
  json["programVersion"] = manifest.programVersion;
  json["tenantCode"] = manifest.tenantCode;
  json["createdAt"] = manifest.createdAt;
  json["assetRoot"] = manifest.assetRoot;
  Json files = Json::array();
  for (const BackupFileEntry& file : manifest.files) files.push_back(fileToJson(file));
  json["files"] = std::move(files);
  return encodeJson(json);
}

Result<BackupManifest> decodeBackupManifest(std::string_view text) {
  Result<Json> parsed = parseJsonStrict(text);
  if (!parsed.ok()) return errorf("backup manifest is not valid JSON: %w", parsed.error());
  const Json& object = *parsed;
  if (!object.is_object()) return errorf("backup manifest is not valid JSON: %s", "not an object");
  BackupManifest manifest;
  if (Status s = readInteger(object, "format", manifest.format); !s.ok()) return s.error();
  // Checked before the other fields, so an archive in another format is reported as unsupported
  // even when its remaining fields differ.
  if (manifest.format != kBackupFormat) {
    return errorf("backup manifest has an unsupported format %d", manifest.format);
  }
  if (Status s = readText(object, "programVersion", manifest.programVersion); !s.ok()) return s.error();
  if (Status s = readText(object, "tenantCode", manifest.tenantCode); !s.ok()) return s.error();
  if (Status s = readText(object, "createdAt", manifest.createdAt); !s.ok()) return s.error();
  if (Status s = readText(object, "assetRoot", manifest.assetRoot); !s.ok()) return s.error();
  const Json* files = findField(object, "files");
  // An empty array passes and gives a manifest without files.
  if (files == nullptr || !files->is_array()) return missingField("files");
  std::set<std::string> seen;
  for (const Json& item : *files) {
    Result<BackupFileEntry> file = decodeFile(item, seen);
    if (!file.ok()) return file.error();
    manifest.files.push_back(std::move(file).value());
  }
  return manifest;
}

bool isSafeArchivePath(std::string_view path) {
  // The embedded interface's paths follow the same element rules, rooted at "/".
  if (path.empty() || path.size() > kMaxArchivePath || path.front() == '/') return false;
  // The slash is added to suit isPackPath, which is why a path that already starts with one is
  // refused beforehand.
  if (!framework::isPackPath("/" + std::string(path))) return false;
  for (std::size_t i = 0; i < path.size();) {
    char32_t c = 0;
    std::size_t length = decodeUtf8(path, i, c);
    // A length of 0 marks invalid UTF-8 and has to end the loop, since i would not advance. A
    // backslash separates folders on Windows, so ..\x would look like one plain element when only
    // / is split on.
    if (length == 0 || isControlCharacter(c) || c == U'\\') return false;
    i += length;
  }
  return true;
}

std::int64_t declaredBytes(const BackupManifest& manifest) {
  std::int64_t total = 0;
  for (const BackupFileEntry& file : manifest.files) {
    // Comparing with the room left keeps the sum from overflowing: with 5 left, a size of 10
    // returns the maximum. This relies on sizes not being negative, which decodeFile ensures for
    // decoded manifests.
    if (file.size > std::numeric_limits<std::int64_t>::max() - total) {
      return std::numeric_limits<std::int64_t>::max();
    }
    total += file.size;
  }
  return total;
}

}  // namespace tb
