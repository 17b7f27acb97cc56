#pragma once
// File operations confined to a root folder. The relative path is resolved beneath the root
// without following any symbolic link and without "..", so a link swapped in between a check
// and the use cannot lead outside: where the kernel offers it, by openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, otherwise one element at a time with O_NOFOLLOW.
// The root itself is opened as named (a root that is a link is the user's own choice).
// Thread safety: plain file-system calls; a FolderBeneath is used by one thread at a time.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/result.h"

namespace tb {

// How the relative path is resolved: `best` uses openat2 when the kernel has it; `walk`
// always opens one element at a time (what older kernels get).
enum class BeneathResolution { best, walk };

// A folder opened beneath a root. Its entries are inspected, opened, renamed and removed by
// name through the open folder, never through a path that could have changed since.
class FolderBeneath {
 public:

  // `relative` empty: the root itself. Error: "open <path>: <cause>"; `missing` tells a
  // folder that does not exist apart from other failures.
  static Result<FolderBeneath> open(const std::filesystem::path& root,
                                    const std::filesystem::path& relative, bool* missing = nullptr,
                                    BeneathResolution resolution = BeneathResolution::best);
  FolderBeneath(FolderBeneath&& other) noexcept;
  FolderBeneath& operator=(FolderBeneath&& other) noexcept;
  FolderBeneath(const FolderBeneath&) = delete;
  FolderBeneath& operator=(const FolderBeneath&) = delete;
  ~FolderBeneath();

  // root / relative, as messages name it.
  const std::filesystem::path& path() const { return path_; }
  // Whether the entry exists (a link counts itself). Error: "lstat <path>: <cause>".
  Result<bool> contains(std::string_view name) const;
  // The regular file `name`, never through a link. Error: "open <path>: <cause>".
  Result<StdioFile> openForReading(std::string_view name) const;
  // `name` created with `permissions` (less the umask) or truncated (keeping its bits), never
  // through a link. Error: "open <path>: <cause>".
  Result<StdioFile> openForWriting(std::string_view name, std::filesystem::perms permissions) const;
  // The whole regular file `name`. Errors: "open <path>: <cause>", "read <path>: <cause>".
  Result<std::string> readFile(std::string_view name) const;
  // Renames within the folder. Error: "rename <path> <new path>: <cause>".
  Status rename(std::string_view from, std::string_view to) const;
  // Removes the entry with everything below it; links are removed, never followed, and a
  // missing entry counts as removed. Error: "remove <path>: <cause>".
  Status removeTree(std::string_view name) const;

 private:
  FolderBeneath(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::filesystem::path path_;
};

// Removes `relative` beneath `root` with everything below it (FolderBeneath::removeTree of
// its folder). Errors: "remove <path>: <cause>", and "remove <path>: is a symbolic link"
// when `relative` itself is a link, which stays in place.
Status removeTreeBeneath(const std::filesystem::path& root, const std::filesystem::path& relative,
                         BeneathResolution resolution = BeneathResolution::best);

// The whole regular file `relative` beneath `root`. Errors: "open <path>: <cause>",
// "read <path>: <cause>" (a link anywhere on the way fails the opening).
Result<std::string> readFileBeneath(const std::filesystem::path& root,
                                    const std::filesystem::path& relative,
                                    BeneathResolution resolution = BeneathResolution::best);

}  // namespace tb
