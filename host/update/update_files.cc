/*
 * Checks and copies update programs in chunks of kChunk bytes, so memory use does not grow with
 * file size. Both routines loop until the stream stops, then ask bad() whether a read error, not
 * the end of the file, stopped it.
 */
#include "update/update_files.h"

#include <cerrno>
#include <fstream>

#include "support/crypto.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/utf8.h"
#include "update/update_process.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

Status verifyFile(const fs::path& path, std::int64_t size, std::string_view sha256) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errorf("读取更新程序失败: %w", pathError("open", path, errno));
  std::error_code ec;
  const std::uintmax_t actual = fs::file_size(path, ec);
  // A negative size turns into a huge unsigned value and matches no real file.
  if (ec || actual != static_cast<std::uintmax_t>(size)) return Error{"更新程序大小校验失败"};
  Sha256 hash;
  std::string buffer(kChunk, '\0');
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // The last read may be short: 150000 bytes arrive as 65536, 65536 and 18928, so gcount() sets
    // the length.
    hash.update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
  }
  if (in.bad()) return errorf("校验更新程序失败: %w", pathError("read", path, errno));
  if (!equalFold(hash.finishHex(), sha256)) return Error{"更新程序 SHA-256 校验失败"};
  return okStatus();
}

Status copyFile(const fs::path& source, const fs::path& destination) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return pathError("open", source, errno);
  Result<OutputFile> out = OutputFile::create(destination, 0700, true);
  if (!out.ok()) return out.error();
  std::string buffer(kChunk, '\0');
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    if (Status written = out->write(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
        !written.ok()) {
      return written;
    }
  }
  if (in.bad()) return pathError("read", source, errno);
  // Closing can report a late write error, so its status decides the result.
  return out->close();
}

}  // namespace tb
