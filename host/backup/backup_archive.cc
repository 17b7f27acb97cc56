/*
 * Writes and reads backup ZIP files through libarchive. A writer is created, given entries one
 * after another and then finished; each entry's size is declared before its data, and the size and
 * SHA-256 of what was written go back to the caller. A reader alternates next() with read() or
 * readAll(), which act on the entry next() last returned. Both classes own a raw libarchive
 * handle, and the writer also owns the file descriptor beneath it, so moves empty the source
 * object.
 */
#include "backup/backup_archive.h"

#include <cstdio>
#include <ctime>
#include <vector>

#include <archive.h>
#include <archive_entry.h>

#include "platform/durable_files.h"
#include "support/crypto.h"
#include "support/errors.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// 1,048,576 bytes: the size of the copy buffers and the block size for opening an archive to read.
constexpr std::size_t kChunk = 1 << 20;

// The text belongs to the archive handle, so it has to be copied out before the handle is freed.
// libarchive returns null when it has recorded no error.
std::string archiveText(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? text : "unknown error";
}

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

}  // namespace

Result<ZipWriter> ZipWriter::create(const fs::path& path) {
  Result<int> fd = createExclusiveFile(path, 0600);
  if (!fd.ok()) return errorf("create backup %s: %w", path.string(), fd.error());
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  // Stored, not deflated: most of a backup is photos and videos that do not shrink, and the
  // format's options hold for the whole archive, so the databases are stored too.
  (void)archive_write_set_format_option(a, "zip", "compression", "store");
  // A last block size of 1 turns off padding, so the file ends where the ZIP data ends.
  archive_write_set_bytes_in_last_block(a, 1);
  if (archive_write_open_fd(a, *fd) != ARCHIVE_OK) {
    Error failed = errorf("create backup %s: %s", path.string(), archiveText(a));
    archive_write_free(a);
    (void)syncAndClose(*fd, path);
    return failed;
  }
  ZipWriter writer(a, path);
  writer.fd_ = *fd;
  return writer;
}

ZipWriter::ZipWriter(ZipWriter&& other) noexcept
    : archive_(other.archive_), path_(std::move(other.path_)), fd_(other.fd_) {
  // Without these resets the moved-from object's destructor would free the handle and close the
  // descriptor a second time.
  other.archive_ = nullptr;
  other.fd_ = -1;
}

ZipWriter::~ZipWriter() {
  // Freeing an archive that was not closed may still write to the descriptor, so this goes before
  // the descriptor is closed. After a successful finish() both members are already cleared and
  // nothing happens here.
  if (archive_ != nullptr) archive_write_free(archive_);
  if (fd_ >= 0) (void)syncAndClose(fd_, path_);
}

Status ZipWriter::beginEntry(std::string_view name, std::int64_t size) {
  archive_entry* entry = archive_entry_new();
  archive_entry_set_pathname_utf8(entry, std::string(name).c_str());
  archive_entry_set_filetype(entry, AE_IFREG);
  archive_entry_set_perm(entry, 0644);
  archive_entry_set_size(entry, size);
  // The time of writing, not the source file's own modification time.
  archive_entry_set_mtime(entry, std::time(nullptr), 0);
  int rc = archive_write_header(archive_, entry);
  archive_entry_free(entry);
  if (rc != ARCHIVE_OK) return errorf("write backup: %s", archiveText(archive_));
  return okStatus();
}

Status ZipWriter::writeChunk(const char* data, std::size_t size) {
  while (size > 0) {
    la_ssize_t written = archive_write_data(archive_, data, size);
    // libarchive may accept fewer bytes than offered, hence the loop. Zero counts as a failure,
    // since it means the entry's declared size is used up and the loop would otherwise never end.
    if (written <= 0) return errorf("write backup: %s", archiveText(archive_));
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return okStatus();
}

Result<WrittenEntry> ZipWriter::addFile(std::string_view name, const fs::path& source,
                                        const ByteProgress& progress) {
  std::error_code ec;
  // The header needs the size before any data, so it is measured first and the copy is held to it.
  const std::uintmax_t expected = fs::file_size(source, ec);
  if (ec) return errorf("read %s: %s", source.string(), ec.message());
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(source.c_str(), "rb"));
  if (!file) return errorf("read %s: %s", source.string(), systemErrorText(errno));
  if (Status begun = beginEntry(name, static_cast<std::int64_t>(expected)); !begun.ok()) {
    return begun.error();
  }
  Sha256 hash;
  std::vector<char> buffer(kChunk);
  std::int64_t total = 0;
  for (;;) {
    std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (got == 0) break;
    total += static_cast<std::int64_t>(got);
    // Stops before an oversized chunk is hashed or written. With 1,500,000 bytes expected, the
    // reads are 1,048,576 and 451,424; if the file has grown to 1,600,000, the second read brings
    // the total above the limit and the size check below reports the change.
    if (static_cast<std::uintmax_t>(total) > expected) break;
    hash.update(std::string_view(buffer.data(), got));
    if (Status written = writeChunk(buffer.data(), got); !written.ok()) return written.error();
    // Passes the size of this chunk, not the running total.
    if (progress) progress(static_cast<std::int64_t>(got));
  }
  // Tested before the size comparison, so that a read error is not reported as a changed file.
  if (std::ferror(file.get())) return errorf("read %s: %s", source.string(), systemErrorText(errno));
  if (static_cast<std::uintmax_t>(total) != expected) {
    return errorf("%s changed while it was backed up", source.string());
  }
  return WrittenEntry{total, hash.finishHex()};
}

Result<WrittenEntry> ZipWriter::addBytes(std::string_view name, std::string_view bytes) {
  if (Status begun = beginEntry(name, static_cast<std::int64_t>(bytes.size())); !begun.ok()) {
    return begun.error();
  }
  if (Status written = writeChunk(bytes.data(), bytes.size()); !written.ok()) return written.error();
  return WrittenEntry{static_cast<std::int64_t>(bytes.size()), sha256Hex(bytes)};
}

Status ZipWriter::finish() {
  // On failure the members stay set and the destructor cleans up.
  if (archive_write_close(archive_) != ARCHIVE_OK) return errorf("write backup: %s", archiveText(archive_));
  archive_write_free(archive_);
  archive_ = nullptr;
  const int fd = fd_;
  // Cleared before syncAndClose so that the destructor does not close the descriptor again, even
  // when the sync fails.
  fd_ = -1;
  return syncAndClose(fd, path_);
}

Result<ZipReader> ZipReader::open(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    // A missing file sets `ec` and gives the system's message; a directory sets no error and gets
    // the fixed text.
    return errorf("open backup %s: %s", path.string(), ec ? ec.message() : "not a regular file");
  }
  archive* a = archive_read_new();
  archive_read_support_format_zip_seekable(a);
  if (archive_read_open_filename(a, path.c_str(), kChunk) != ARCHIVE_OK) {
    Error failed = errorf("not a backup archive: %s", archiveText(a));
    archive_read_free(a);
    return failed;
  }
  return ZipReader(a);
}

ZipReader::ZipReader(ZipReader&& other) noexcept : archive_(other.archive_) { other.archive_ = nullptr; }

ZipReader::~ZipReader() {
  if (archive_ != nullptr) archive_read_free(archive_);
}

Result<std::optional<ArchiveEntry>> ZipReader::next() {
  archive_entry* entry = nullptr;
  int rc = archive_read_next_header(archive_, &entry);
  if (rc == ARCHIVE_EOF) return std::optional<ArchiveEntry>();
  // A warning still comes with a usable header, so the entry is returned.
  if (rc != ARCHIVE_OK && rc != ARCHIVE_WARN) {
    return errorf("backup archive is damaged: %s", archiveText(archive_));
  }
  ArchiveEntry out;
  const char* name = archive_entry_pathname_utf8(entry);
  // The UTF-8 form is null when the stored name cannot be converted; the raw name is used then,
  // and an empty path if that is null too.
  if (name == nullptr) name = archive_entry_pathname(entry);
  out.path = name != nullptr ? name : "";
  // Asked before the file type, because a hard link can carry the type of a regular file and would
  // pass for one.
  if (archive_entry_hardlink(entry) != nullptr) {
    out.kind = ArchiveEntry::Kind::hardLink;
  } else {
    switch (archive_entry_filetype(entry)) {
      case AE_IFREG: out.kind = ArchiveEntry::Kind::regular; break;
      case AE_IFDIR: out.kind = ArchiveEntry::Kind::directory; break;
      case AE_IFLNK: out.kind = ArchiveEntry::Kind::symbolicLink; break;
      default: out.kind = ArchiveEntry::Kind::other; break;
    }
  }
  if (archive_entry_size_is_set(entry)) out.size = archive_entry_size(entry);
  return std::optional<ArchiveEntry>(std::move(out));
}

Result<std::int64_t> ZipReader::read(std::int64_t limit, const std::function<Status(std::string_view)>& sink) {
  std::vector<char> buffer(kChunk);
  std::int64_t total = 0;
  for (;;) {
    la_ssize_t got = archive_read_data(archive_, buffer.data(), buffer.size());
    if (got == 0) return total;
    if (got < 0) return errorf("backup archive is damaged: %s", archiveText(archive_));
    total += got;
    // Checked before the chunk is handed on, so `sink` never receives bytes beyond `limit`;
    // exactly `limit` bytes are accepted. Earlier chunks have been delivered by then, so after an
    // error the caller has a partial result to discard.
    if (total > limit) return Error{"backup archive entry is larger than declared"};
    if (Status taken = sink(std::string_view(buffer.data(), static_cast<std::size_t>(got))); !taken.ok()) {
      return taken.error();
    }
  }
}

Result<std::string> ZipReader::readAll(std::int64_t limit) {
  std::string out;
  // The limit also bounds how large `out` can grow, and a partly read string is dropped on error.
  Result<std::int64_t> read = this->read(limit, [&out](std::string_view chunk) {
    out.append(chunk);
    return okStatus();
  });
  if (!read.ok()) return read.error();
  return out;
}

}  // namespace tb
