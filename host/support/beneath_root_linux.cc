#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "support/beneath_root.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = other.release();
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Plain elements only: no "", "." or "..", and not absolute.
bool isPlainRelative(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  for (const auto& element : relative) {
    if (element.empty() || element == "." || element == "..") return false;
  }
  return true;
}

// openat2 beneath `dirFd`; -1 with errno ENOSYS when the kernel (or a sandbox) lacks it.
int openWithKernel(int dirFd, const fs::path& relative, int flags) {
#ifdef SYS_openat2
  open_how how{};
  how.flags = static_cast<__u64>(flags | O_NOFOLLOW | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  long fd;
  do {
    fd = ::syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how);
  } while (fd < 0 && errno == EAGAIN);
  // Seccomp filters of container runtimes answer EPERM for system calls they do not know.
  if (fd < 0 && (errno == EINVAL || errno == EPERM)) errno = ENOSYS;
  return static_cast<int>(fd);
#else
  (void)dirFd, (void)relative, (void)flags;
  errno = ENOSYS;
  return -1;
#endif
}

int openByWalking(int dirFd, const fs::path& relative, int flags) {
  Descriptor current;
  int at = dirFd;
  std::vector<fs::path> elements(relative.begin(), relative.end());
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    current = Descriptor(::openat(at, elements[i].c_str(), kDirectoryFlags));
    if (!current.valid()) return -1;
    at = current.get();
  }
  return ::openat(at, elements.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

Descriptor openBeneath(int dirFd, const fs::path& relative, int flags,
                       BeneathResolution resolution) {
  if (resolution == BeneathResolution::best) {
    int fd = openWithKernel(dirFd, relative, flags);
    if (fd >= 0 || errno != ENOSYS) return Descriptor(fd);
  }
  return Descriptor(openByWalking(dirFd, relative, flags));
}

Result<Descriptor> openRoot(const fs::path& root) {
  Descriptor fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return pathError("open", root, errno);
  return fd;
}

// The names in a folder, without "." and "..".
Result<std::vector<std::string>> namesIn(int dirFd, const fs::path& shownPath) {
  Descriptor listing(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* dir = listing.valid() ? ::fdopendir(listing.get()) : nullptr;
  if (dir == nullptr) return pathError("open", shownPath, errno);
  listing.release();
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

Status removeEntry(int dirFd, const std::string& name, const fs::path& shownPath);

// Empties the folder open as `dirFd`, every entry through the descriptor of its own folder.
Status removeContents(int dirFd, const fs::path& shownPath) {
  auto names = namesIn(dirFd, shownPath);
  if (!names.ok()) return names.error();
  Status first;
  for (const auto& name : names.value()) {
    Status removed = removeEntry(dirFd, name, shownPath / name);
    if (!removed.ok() && first.ok()) first = removed;
  }
  return first;
}

Status removeEntry(int dirFd, const std::string& name, const fs::path& shownPath) {
  struct stat info {};
  if (::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Status{} : pathError("remove", shownPath, errno);
  }
  if (S_ISDIR(info.st_mode)) {
    // Opened without following: a folder swapped for a link since the look fails here and
    // the link itself is removed below.
    Descriptor child(::openat(dirFd, name.c_str(), kDirectoryFlags));
    if (child.valid()) {
      if (Status emptied = removeContents(child.get(), shownPath); !emptied.ok()) return emptied;
      if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) return {};
      return pathError("remove", shownPath, errno);
    }
    if (errno != ELOOP && errno != ENOTDIR) return pathError("remove", shownPath, errno);
  }
  if (::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT) return {};
  return pathError("remove", shownPath, errno);
}

}  // namespace

Status removeTreeBeneath(const fs::path& root, const fs::path& relative,
                         BeneathResolution resolution) {
  const fs::path shown = root / relative;
  if (!isPlainRelative(relative)) return pathError("remove", shown, EINVAL);
  auto rootFd = openRoot(root);
  if (!rootFd.ok()) return rootFd.error();
  Descriptor parent = relative.has_parent_path()
                          ? openBeneath(rootFd->get(), relative.parent_path(), O_RDONLY | O_DIRECTORY,
                                        resolution)
                          : Descriptor(::dup(rootFd->get()));
  if (!parent.valid()) return errno == ENOENT ? Status{} : pathError("remove", shown, errno);
  const std::string name = relative.filename().string();
  struct stat info {};
  if (::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Status{} : pathError("remove", shown, errno);
  }
  if (S_ISLNK(info.st_mode)) return Error{"remove " + shown.string() + ": is a symbolic link"};
  return removeEntry(parent.get(), name, shown);
}

Result<std::string> readFileBeneath(const fs::path& root, const fs::path& relative,
                                    BeneathResolution resolution) {
  const fs::path shown = root / relative;
  if (!isPlainRelative(relative)) return pathError("open", shown, EINVAL);
  auto rootFd = openRoot(root);
  if (!rootFd.ok()) return rootFd.error();
  Descriptor file = openBeneath(rootFd->get(), relative, O_RDONLY, resolution);
  if (!file.valid()) return pathError("open", shown, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return pathError("open", shown, errno);
  if (!S_ISREG(info.st_mode)) return pathError("open", shown, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  return readDescriptor(file.release(), shown);
}

}  // namespace tb
