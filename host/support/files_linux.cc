// File writing through POSIX descriptors, so that a new file is created with its final
// permission bits instead of the umask's.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/errors.h"
#include "support/files.h"

namespace tb {

Status writeFile(const std::filesystem::path& path, std::string_view data,
                 std::filesystem::perms permissions, bool* opened) {
  // Stays false when the opening fails, so a caller does not delete a file this call never
  // touched.
  if (opened) *opened = false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                  static_cast<mode_t>(permissions));
  if (fd < 0) return pathError("open", path, errno);
  if (opened) *opened = true;
  // One write may take only part: of 10 bytes with 4 written, the next round starts at the fifth.
  // Empty data skips the loop and leaves an empty file.
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      // Saved first, since close may overwrite errno.
      int cause = errno;
      ::close(fd);
      return pathError("write", path, cause);
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  // Some file systems report a failed write only at closing, so this result counts as well.
  if (::close(fd) != 0) return pathError("close", path, errno);
  return {};
}

Result<std::string> readFile(const std::filesystem::path& path, bool* missing) {
  if (missing) *missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (missing) *missing = errno == ENOENT;
    return pathError("open", path, errno);
  }
  return readDescriptor(fd, path);
}

// Reads from the current position until read returns 0, so the size need not be known beforehand.
// Text gathered before a failure is discarded.
Result<std::string> readDescriptor(int fd, const std::filesystem::path& path) {
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the call before any data arrived; nothing is lost by repeating it.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      int cause = errno;
      ::close(fd);
      return pathError("read", path, cause);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return text;
}

Result<StdioFile> openBytesForReading(std::string_view bytes) {
  // Cleared so that the message cannot show a cause left by an earlier call.
  errno = 0;
  // Opened for reading only, so the buffer is never written; an empty view still needs one.
  static char empty = 0;
  void* buffer = bytes.empty() ? &empty : const_cast<char*>(bytes.data());
  std::FILE* file = ::fmemopen(buffer, bytes.size(), "rb");
  if (file == nullptr) return errorf("open bytes for reading: %s", systemErrorText(errno));
  return StdioFile(file, &std::fclose);
}

}  // namespace tb
