#include "products/asset_file_io.h"

#include <algorithm>
#include <cerrno>

#include "storage/managed_paths.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// Closes explicitly so that a failing close (delayed write errors) is reported.
Status closeFile(StdioFile& file, const fs::path& path) {
  // Cleared first so that a stale errno from an earlier call is not reported as the cause.
  errno = 0;
  // release gives up ownership, so the smart pointer does not close the same file a second time.
  int rc = std::fclose(file.release());
  if (rc != 0) return pathError("close", path, errno);
  return {};
}

Status appendAll(std::FILE* from, const fs::path& fromPath, std::FILE* to, const fs::path& toPath) {
  char buffer[1 << 16];
  for (;;) {
    errno = 0;
    std::size_t n = std::fread(buffer, 1, sizeof buffer, from);
    if (n > 0 && std::fwrite(buffer, 1, n, to) != n) return pathError("write", toPath, errno);
    // A short read means end of file or an error, and ferror tells which. A file of exactly 65536
    // bytes needs a second read, which returns 0.
    if (n < sizeof buffer) {
      if (std::ferror(from)) return pathError("read", fromPath, errno);
      return {};
    }
  }
}

// A file this operation created or truncated and then failed to fill is removed again.
Status removeOnFailure(Status status, const FolderBeneath& folder, std::string_view name) {
  if (!status.ok()) (void)folder.removeTree(name);
  return status;
}

}  // namespace

Result<StdioFile> openFile(const fs::path& path, const char* mode) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) return pathError("open", path, errno);
  return StdioFile(file, &std::fclose);
}

Result<std::string> readFileHead(const fs::path& path, std::size_t limit) {
  auto file = openFile(path, "rb");
  if (!file.ok()) return file.error();
  std::string out;
  char buffer[1 << 16];
  while (out.size() < limit) {
    errno = 0;
    // Caps the last piece at the limit: for 100000 bytes the reads ask for 65536 and then 34464.
    std::size_t want = std::min(sizeof buffer, limit - out.size());
    std::size_t n = std::fread(buffer, 1, want, file->get());
    out.append(buffer, n);
    if (n < want) {
      if (std::ferror(file->get())) return pathError("read", path, errno);
      break;
    }
  }
  return out;
}

Status writeFileBytes(const FolderBeneath& folder, std::string_view name, std::string_view bytes) {
  // A file that could not be opened is not ours to remove.
  auto target = folder.openForWriting(name, managedFilePermissions());
  if (!target.ok()) return target.error();
  const fs::path shown = folder.path() / std::string(name);
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), target->get()) != bytes.size() ||
      std::fflush(target->get()) != 0) {
    Status failed = pathError("write", shown, errno);
    target->reset();
    return removeOnFailure(failed, folder, name);
  }
  return removeOnFailure(closeFile(*target, shown), folder, name);
}

Status copyFileContents(const fs::path& from, const FolderBeneath& folder, std::string_view name) {
  auto source = openFile(from, "rb");
  if (!source.ok()) return source.error();
  auto target = folder.openForWriting(name, managedFilePermissions());
  if (!target.ok()) return target.error();
  const fs::path shown = folder.path() / std::string(name);
  if (auto copied = appendAll(source->get(), from, target->get(), shown); !copied.ok()) {
    target->reset();
    return removeOnFailure(copied, folder, name);
  }
  return removeOnFailure(closeFile(*target, shown), folder, name);
}

std::string lowerExtension(const fs::path& path) {
  std::string name = path.filename().string();
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  // "Photo.JPG" gives ".jpg" and "a.tar.GZ" gives ".gz"; a name like ".profile" is returned whole.
  std::string out = name.substr(dot);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace tb
