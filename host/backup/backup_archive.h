#pragma once
// ZIP archives of backups, written and read with libarchive. Entries are regular files only;
// the reader reports every entry with its kind so that callers can refuse links, devices and
// paths outside the archive's tree.
// Thread safety: one object belongs to one thread at a time.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

struct archive;

namespace tb {

// Bytes moved so far, for progress reports; called after each chunk.
using ByteProgress = std::function<void(std::int64_t bytes)>;

struct WrittenEntry {
  std::int64_t size = 0;
  std::string sha256;
};

class ZipWriter {
 public:
  // Creates `path` (0600, failing when it exists). Errors: "create backup <path>: <cause>".
  static Result<ZipWriter> create(const std::filesystem::path& path);
  ZipWriter(ZipWriter&& other) noexcept;
  ZipWriter& operator=(ZipWriter&&) = delete;
  ~ZipWriter();

  // Copies the regular file `source` into the entry `name` (stored), hashing what it writes.
  // Errors: "read <path>: <cause>",
  // "<path> changed while it was backed up", "write backup: <cause>".
  Result<WrittenEntry> addFile(std::string_view name, const std::filesystem::path& source,
                               const ByteProgress& progress);
  Result<WrittenEntry> addBytes(std::string_view name, std::string_view bytes);
  // Writes the central directory and flushes the file to disk.
  Status finish();

 private:
  ZipWriter(archive* a, std::filesystem::path path) : archive_(a), path_(std::move(path)) {}
  Status beginEntry(std::string_view name, std::int64_t size);
  Status writeChunk(const char* data, std::size_t size);
  archive* archive_ = nullptr;
  std::filesystem::path path_;
  int fd_ = -1;
};

struct ArchiveEntry {
  enum class Kind { regular, directory, symbolicLink, hardLink, other };
  std::string path;  // as stored
  Kind kind = Kind::other;
  std::optional<std::int64_t> size;  // the header's size, when it states one
};

class ZipReader {
 public:
  // Errors: "open backup <path>: <cause>" (missing file), "not a backup archive: <cause>".
  static Result<ZipReader> open(const std::filesystem::path& path);
  ZipReader(ZipReader&& other) noexcept;
  ZipReader& operator=(ZipReader&&) = delete;
  ~ZipReader();

  // The next entry's header, or nullopt at the end. Error: "backup archive is damaged: <cause>".
  Result<std::optional<ArchiveEntry>> next();
  // Streams the current entry's data to `sink` in chunks; stops with an error once more than
  // `limit` bytes arrive or when `sink` fails. Returns the byte count.
  Result<std::int64_t> read(std::int64_t limit, const std::function<Status(std::string_view)>& sink);
  // Reads the current entry whole; error past `limit` bytes.
  Result<std::string> readAll(std::int64_t limit);

 private:
  explicit ZipReader(archive* a) : archive_(a) {}
  archive* archive_ = nullptr;
};

}  // namespace tb
