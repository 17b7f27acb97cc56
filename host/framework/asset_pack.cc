/*
 * Turns a folder of files into one byte string and reads such a string back. readAssetFolder
 * collects paths and bytes, and writePack sorts them and lays out header, entry table and data.
 * readPack walks that layout in two passes, first the table and then the data ranges, and returns
 * views instead of copies, so the blob has to outlive its result. Both directions test names with
 * isPackPath, so tightening it also makes readPack refuse packs written earlier.
 */
#include "framework/asset_pack.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <set>
#include <system_error>

#include "support/errors.h"

namespace tb::framework {

namespace {

constexpr std::size_t kHeaderSize = kAssetPackMagic.size() + 4;
constexpr std::size_t kEntryFixedSize = 4 + 8 + 8;

// Lowest byte first, whatever the machine's own byte order: 300 in 4 bytes becomes 2C 01 00 00.
void appendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::uint64_t readLittleEndian(std::string_view in, std::size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    // Where char is signed, a byte such as 0x80 would widen with all its upper bits set and spoil
    // the higher bytes, hence the cast through unsigned char. Indexing is unchecked, so callers
    // first make sure the bytes exist.
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  }
  return value;
}

Result<std::string> readWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return errorf("open %q: %s", file.string(), systemErrorText(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return errorf("read %q: %s", file.string(), systemErrorText(errno));
  return bytes;
}

}  // namespace

bool isPackPath(std::string_view path) {
  if (path.size() < 2 || path.front() != '/') return false;
  if (path.find('\\') != std::string_view::npos) return false;
  if (path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 1;
  // start may equal the size: after a trailing slash that yields one more, empty name, so "/a/" is
  // refused. Without a further slash, start ends up one past the size and the loop stops.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view name = path.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

Result<std::string> writePack(std::vector<PackedFile> files) {
  // Sorting puts equal paths side by side, so comparing neighbours is enough to find duplicates,
  // and the blob does not depend on the order the files came in.
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.path < b.path; });
  std::size_t tableEnd = kHeaderSize;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!isPackPath(files[i].path)) return errorf("pack assets: invalid path %q", files[i].path);
    if (i > 0 && files[i].path == files[i - 1].path) {
      return errorf("pack assets: duplicate path %q", files[i].path);
    }
    tableEnd += kEntryFixedSize + files[i].path.size();
  }

  std::string blob(kAssetPackMagic);
  appendLittleEndian(blob, files.size(), 4);
  // Offsets come before the data they point to, so the table's length has to be known by now. A
  // single file "/a" of 3 bytes gets offset 12 + 20 + 2 = 34, and the blob is 37 bytes long.
  std::uint64_t offset = tableEnd;
  for (const PackedFile& file : files) {
    appendLittleEndian(blob, file.path.size(), 4);
    appendLittleEndian(blob, offset, 8);
    appendLittleEndian(blob, file.bytes.size(), 8);
    blob += file.path;
    offset += file.bytes.size();
  }
  for (const PackedFile& file : files) blob += file.bytes;
  return blob;
}

Result<std::vector<PackEntry>> readPack(std::string_view blob) {
  if (blob.size() < kHeaderSize || blob.substr(0, kAssetPackMagic.size()) != kAssetPackMagic) {
    return errorf("read asset pack: not an asset pack");
  }
  const std::uint64_t count = readLittleEndian(blob, kAssetPackMagic.size(), 4);
  // Each entry takes at least its fixed part, so a count beyond this cannot be honest and
  // would only make the reservation below huge.
  if (count > (blob.size() - kHeaderSize) / kEntryFixedSize) {
    return errorf("read asset pack: %d entries do not fit in %d bytes", count, blob.size());
  }

  struct Span {
    std::uint64_t offset, size;
  };
  std::vector<PackEntry> entries;
  std::vector<Span> spans;
  entries.reserve(count);
  spans.reserve(count);
  std::set<std::string_view> seen;
  std::size_t at = kHeaderSize;
  for (std::uint64_t i = 0; i < count; ++i) {
    // at never passes the blob's end, so the subtraction cannot wrap. Comparing lengths with what
    // is left avoids adding an unchecked number to at.
    if (blob.size() - at < kEntryFixedSize)
      return errorf("read asset pack: entry %d is truncated", i);
    const std::uint64_t pathLength = readLittleEndian(blob, at, 4);
    const Span span{readLittleEndian(blob, at + 4, 8), readLittleEndian(blob, at + 12, 8)};
    at += kEntryFixedSize;
    if (blob.size() - at < pathLength) return errorf("read asset pack: entry %d is truncated", i);
    const std::string_view path = blob.substr(at, pathLength);
    at += pathLength;
    if (!isPackPath(path)) return errorf("read asset pack: entry %d has invalid path %q", i, path);
    if (!seen.insert(path).second) return errorf("read asset pack: duplicate path %q", path);
    entries.push_back({path, {}});
    spans.push_back(span);
  }

  // The table's end is known only after the last path, so the data ranges wait for this second
  // pass.
  std::uint64_t expected = at;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Span& span = spans[i];
    if (span.offset != expected) {
      return errorf("read asset pack: %q starts at %d instead of %d", entries[i].path, span.offset,
                    expected);
    }
    // span.offset equals expected here, which never exceeds the blob's size, so this cannot wrap
    // even for a huge size, while offset + size could. An empty file passes, even at the very end.
    if (span.size > blob.size() - span.offset) {
      return errorf("read asset pack: %q runs past the end of the pack", entries[i].path);
    }
    entries[i].bytes = blob.substr(span.offset, span.size);
    expected = span.offset + span.size;
  }
  if (expected != blob.size()) {
    return errorf("read asset pack: %d unexpected bytes at the end", blob.size() - expected);
  }
  return entries;
}

Result<std::vector<PackedFile>> readAssetFolder(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(root, ec))
    return errorf("read asset folder %q: not a folder", root.string());
  std::vector<PackedFile> files;
  fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    Result<std::string> bytes = readWholeFile(it->path());
    if (!bytes) return errorf("read asset folder: %w", bytes.error());
    // The path is made relative by its text alone, so a file reached through a link keeps the
    // link's name. The generic form uses "/" on every platform: assets/a.js below root becomes
    // "/assets/a.js".
    files.push_back(
        {"/" + it->path().lexically_relative(root).generic_string(), std::move(bytes).value()});
  }
  // A failure to open the folder or to step onward ends the loop with ec set, and the files
  // gathered so far are dropped rather than returned as a partial list.
  if (ec) return errorf("read asset folder %q: %s", root.string(), systemErrorText(ec.value()));
  return files;
}

Result<std::string> packFolder(const std::filesystem::path& root) {
  Result<std::vector<PackedFile>> files = readAssetFolder(root);
  if (!files) return files.error();
  return writePack(std::move(files).value());
}

}  // namespace tb::framework
