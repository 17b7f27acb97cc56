/*
 * Checks a backup archive in two passes and can unpack it on the second. inspectBackup walks the
 * entry headers, decodes the manifest and matches the two against each other; streamEntries then
 * reopens the archive and sends each listed file through takeEntry, which compares size and
 * SHA-256. The manifest accepted by the first pass is the yardstick for the second, so the order
 * cannot be swapped. extractVerifiedBackup adds writing to staging and the store checks, while
 * verifyBackupInPlace runs both passes without output.
 */
#include "backup/backup_verify.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "backup/backup_archive.h"
#include "backup/backup_layout.h"
#include "backup/backup_store_check.h"
#include "platform/durable_files.h"
#include "storage/sqlite_backup.h"
#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// 64 * 1,048,576 = 67,108,864 bytes, the ceiling handed to readAll for the manifest, which is held
// in memory as a whole.
constexpr std::int64_t kManifestLimit = 64 << 20;
// Room kept free beyond the declared sizes: databases grow while the stores open them.
constexpr std::int64_t kFreeSpaceMargin = 16 << 20;

Status checkEntryKind(const ArchiveEntry& entry) {
  switch (entry.kind) {
    case ArchiveEntry::Kind::regular: return okStatus();
    case ArchiveEntry::Kind::symbolicLink: return errorf("backup archive entry %q is a symbolic link", entry.path);
    case ArchiveEntry::Kind::hardLink: return errorf("backup archive entry %q is a hard link", entry.path);
    case ArchiveEntry::Kind::directory: return errorf("backup archive entry %q is a folder", entry.path);
    case ArchiveEntry::Kind::other: break;
  }
  return errorf("backup archive entry %q is not a regular file", entry.path);
}

// The path is recorded in seen only after its form and kind pass. A repeated path must be refused
// because both entries would map to one key and one destination file.
Status checkEntry(const ArchiveEntry& entry, std::set<std::string>& seen) {
  if (!isSafeArchivePath(entry.path)) return errorf("backup archive entry %q lies outside the archive", entry.path);
  if (Status kind = checkEntryKind(entry); !kind.ok()) return kind;
  if (!seen.insert(entry.path).second) return errorf("backup archive holds %q twice", entry.path);
  return okStatus();
}

Status checkFreeSpace(const BackupManifest& manifest, const fs::path& staging);

// Compares in both directions: each listed file must be present, and each entry must be listed.
// inspectBackup leaves the manifest out of the entries, so one that lists itself is refused as
// lacking a file. The first mismatch ends the check.
Status matchManifest(const BackupManifest& manifest, const std::map<std::string, std::optional<std::int64_t>>& entries,
                     std::string_view tenantCode, const fs::path& freeSpaceAt) {
  if (manifest.tenantCode != tenantCode) {
    return errorf("backup belongs to tenant %q, not to %q", manifest.tenantCode, tenantCode);
  }
  if (!freeSpaceAt.empty()) {
    if (Status space = checkFreeSpace(manifest, freeSpaceAt); !space.ok()) return space;
  }
  std::set<std::string> listed;
  for (const BackupFileEntry& file : manifest.files) {
    listed.insert(file.path);
    auto found = entries.find(file.path);
    if (found == entries.end()) return errorf("backup archive lacks %q listed in its manifest", file.path);
    if (found->second.has_value() && *found->second != file.size) {
      return errorf("backup archive entry %q holds %d bytes, its manifest says %d", file.path, *found->second, file.size);
    }
  }
  for (const auto& [path, size] : entries) {
    if (!listed.count(path)) return errorf("backup archive holds %q, which its manifest does not list", path);
  }
  return okStatus();
}

bool isAssetPath(std::string_view path) {
  for (std::string_view folder : kBackupAssetFolders) {
    // The slash test stops a longer name sharing the prefix: for a folder abc, abc/x counts but
    // abcd/x and abc alone do not. The length test comes first so that the index is valid.
    if (path.size() > folder.size() && path.substr(0, folder.size()) == folder && path[folder.size()] == '/') return true;
  }
  return false;
}

unsigned fileModeFor(std::string_view path) {
  if (isAssetPath(path)) return 0666;
  if (path == kBackupWindowState || path == kBackupInterfaceKeys) return 0600;
  return 0644;
}

// Streams the current entry into a new file below `staging` (or nowhere), checking size and hash.
Status takeEntry(ZipReader& reader, const BackupFileEntry& file, const fs::path* staging,
                 const std::function<void(std::int64_t)>& onBytes) {
  int fd = -1;
  fs::path destination;
  if (staging != nullptr) {
    destination = *staging / fs::path(file.path);
    if (Status made = createDirectories(destination.parent_path(), fs::perms(0755)); !made.ok()) return made;
    Result<int> created = createExclusiveFile(destination, fileModeFor(file.path));
    if (!created.ok()) return created.error();
    fd = *created;
  }
  Sha256 hash;
  // The limit is the manifest's size, not the entry's own claim, and each chunk is hashed before
  // it is written.
  Result<std::int64_t> read = reader.read(file.size, [&](std::string_view chunk) -> Status {
    hash.update(chunk);
    if (fd >= 0) {
      if (Status written = writeAll(fd, chunk, destination); !written.ok()) return written;
    }
    if (onBytes) onBytes(static_cast<std::int64_t>(chunk.size()));
    return okStatus();
  });
  // Closes on failure too, so the descriptor does not leak; an earlier read error takes precedence
  // over a close error.
  if (fd >= 0) {
    if (Status closed = syncAndClose(fd, destination); !closed.ok() && read.ok()) return closed;
  }
  if (!read.ok()) {
    // Depends on the exact wording of the reader's message; if that text changes, the reader's own
    // error comes back instead of this one.
    if (read.error().message == "backup archive entry is larger than declared") {
      return errorf("backup file %q is larger than its manifest says", file.path);
    }
    return read.error();
  }
  if (*read != file.size) return errorf("backup file %q is shorter than its manifest says", file.path);
  if (hash.finishHex() != file.sha256) return errorf("backup file %q does not match its SHA-256", file.path);
  return okStatus();
}

Status checkFreeSpace(const BackupManifest& manifest, const fs::path& staging) {
  Result<std::int64_t> free = freeBytes(staging);
  if (!free.ok()) return free.error();
  const std::int64_t needed = declaredBytes(manifest);
  // With 100 MiB free, at most 84 MiB may be needed. Subtracting the margin from the free space
  // rather than adding it to the declared size leaves no sum to overflow.
  if (needed > *free - kFreeSpaceMargin) {
    return errorf("backup needs %d bytes but only %d are free", needed, *free);
  }
  return okStatus();
}

// Expects an archive that inspectBackup has accepted, because the presence of every listed file is
// settled there. byPath points into manifest.files, which must stay unchanged during the loop. A
// null staging means check only.
Result<BackupManifest> streamEntries(const fs::path& archive, const BackupManifest& manifest,
                                     const fs::path* staging, const BackupProgressFn& progress) {
  std::map<std::string, const BackupFileEntry*> byPath;
  BackupProgress done;
  for (const BackupFileEntry& file : manifest.files) {
    byPath[file.path] = &file;
    done.bytesTotal += file.size;
  }
  done.filesTotal = static_cast<std::int64_t>(manifest.files.size());
  Result<ZipReader> reader = ZipReader::open(archive);
  if (!reader.ok()) return reader.error();
  for (;;) {
    Result<std::optional<ArchiveEntry>> entry = reader->next();
    if (!entry.ok()) return entry.error();
    if (!entry->has_value()) break;
    auto found = byPath.find((*entry)->path);
    if (found == byPath.end()) continue;  // the manifest itself; anything else was refused before
    Status taken = takeEntry(*reader, *found->second, staging, [&](std::int64_t bytes) {
      // Bytes count as they arrive, before their hash is known; filesDone rises only once
      // takeEntry has accepted the file.
      done.bytesDone += bytes;
      if (progress) progress(done);
    });
    if (!taken.ok()) return taken.error();
    ++done.filesDone;
    if (progress) progress(done);
  }
  return manifest;
}

}  // namespace

Result<BackupManifest> inspectBackup(const fs::path& archive, std::string_view tenantCode,
                                     const fs::path& freeSpaceAt) {
  Result<ZipReader> reader = ZipReader::open(archive);
  if (!reader.ok()) return reader.error();
  std::set<std::string> seen;
  std::map<std::string, std::optional<std::int64_t>> entries;
  std::optional<BackupManifest> manifest;
  for (;;) {
    Result<std::optional<ArchiveEntry>> entry = reader->next();
    if (!entry.ok()) return entry.error();
    if (!entry->has_value()) break;
    const ArchiveEntry& current = **entry;
    if (Status checked = checkEntry(current, seen); !checked.ok()) return checked.error();
    // The manifest may sit anywhere in the archive, so sizes are only collected here and compared
    // after the loop.
    if (current.path != kBackupManifestName) {
      entries[current.path] = current.size;
      continue;
    }
    Result<std::string> text = reader->readAll(kManifestLimit);
    if (!text.ok()) return text.error();
    Result<BackupManifest> decoded = decodeBackupManifest(*text);
    if (!decoded.ok()) return decoded.error();
    manifest = std::move(decoded).value();
  }
  if (!manifest) return Error{"backup has no manifest.json"};
  if (Status matched = matchManifest(*manifest, entries, tenantCode, freeSpaceAt); !matched.ok()) {
    return matched.error();
  }
  return *manifest;
}

// Neither looks at free space nor opens the databases.
Result<BackupManifest> verifyBackupInPlace(const fs::path& archive, std::string_view tenantCode) {
  Result<BackupManifest> manifest = inspectBackup(archive, tenantCode);
  if (!manifest.ok()) return manifest;
  return streamEntries(archive, *manifest, nullptr, nullptr);
}

Result<BackupManifest> extractVerifiedBackup(const fs::path& archive, const fs::path& staging,
                                             const RestoreTarget& target, const BackupProgressFn& progress) {
  Result<BackupManifest> manifest = inspectBackup(archive, target.tenantCode, staging);
  if (!manifest.ok()) return manifest;
  if (Result<BackupManifest> streamed = streamEntries(archive, *manifest, &staging, progress); !streamed.ok()) {
    return streamed;
  }
  // Comes last because it needs the extracted files and may alter them; from here on products.db
  // can differ from the hash in the returned manifest.
  if (Status stores = checkStagedStores(staging, *manifest, target.dataFolder); !stores.ok()) return stores.error();
  return manifest;
}

}  // namespace tb
