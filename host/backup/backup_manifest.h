#pragma once
// The manifest of a backup archive ("manifest.json"): which program and tenant wrote it, when,
// where the product assets lived, and the size and SHA-256 of every file it holds.
// Thread safety: pure functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/result.h"

namespace tb {

inline constexpr std::string_view kBackupManifestName = "manifest.json";
inline constexpr std::int64_t kBackupFormat = 1;

struct BackupFileEntry {
  std::string path;  // relative, "/"-separated, checked by isSafeArchivePath
  std::int64_t size = 0;
  std::string sha256;  // lower-case hexadecimal
};

struct BackupManifest {
  std::int64_t format = kBackupFormat;
  std::string programVersion;
  std::string tenantCode;
  std::string createdAt;  // RFC 3339 UTC
  // The managed asset folder's absolute path when the backup was written; stored asset paths
  // begin with it and are moved to the restoring machine's folder.
  std::string assetRoot;
  std::vector<BackupFileEntry> files;
};

std::string encodeBackupManifest(const BackupManifest& manifest);

// Errors: "backup manifest is not valid JSON: <cause>", "backup manifest field <key> is
// missing or has the wrong type", "backup manifest has an unsupported format <n>",
// "backup manifest lists an unsafe path <q>", "backup manifest lists <q> twice",
// "backup manifest has a bad size or hash for <q>".
Result<BackupManifest> decodeBackupManifest(std::string_view text);

// A relative archive path of plain elements: not empty, no leading "/", no "\", no empty,
// "." or ".." element, no control character, valid UTF-8, at most 4096 bytes.
bool isSafeArchivePath(std::string_view path);

// Sum of the listed sizes, saturating at INT64_MAX.
std::int64_t declaredBytes(const BackupManifest& manifest);

}  // namespace tb
