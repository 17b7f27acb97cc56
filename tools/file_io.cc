/*
 * Reads files whole and replaces them by renaming a finished sibling over the target; the
 * conditional write compares size, then contents, before falling back on that replacement.
 */
#include "file_io.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "support/errors.h"

namespace tb::tools {

Result<std::string> readWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return errorf("open %q: %s", path.string(), systemErrorText(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return errorf("read %q: %s", path.string(), systemErrorText(errno));
  return bytes;
}

Status writeFileAtomically(const std::filesystem::path& target, const std::string& bytes) {
  // "out/a.bin" becomes "out/a.bin.partial": the same directory, since a rename can't cross file
  // systems.
  const std::filesystem::path temporary = target.string() + ".partial";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a full disk may show only here; test the stream
    // afterwards.
    out.close();
    if (!out) return errorf("write %q: %s", temporary.string(), systemErrorText(errno));
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) return errorf("rename %q: %s", temporary.string(), systemErrorText(ec.value()));
  return okStatus();
}

Status writeFileIfChanged(const std::filesystem::path& target, const std::string& bytes) {
  std::error_code ec;
  // A missing target sets `ec` and leads to a write; differing sizes spare the read.
  if (std::filesystem::file_size(target, ec) == bytes.size() && !ec) {
    Result<std::string> current = readWholeFile(target);
    // A failed read also falls through to the write.
    if (current && *current == bytes) return okStatus();
  }
  return writeFileAtomically(target, bytes);
}

}  // namespace tb::tools
