/*
 * Resolves a relative path beneath a root to one open folder descriptor, then does the later work
 * through that descriptor with single entry names, so replacing a folder higher up cannot redirect
 * it. openFolder produces the descriptor, by openat2 or by walking; the FolderBeneath methods and
 * the two free functions pass it to shared helpers that open, read or delete an entry. Paths and
 * names given by callers must be plain before they reach the system. Failures travel as -1 with
 * errno until they become an error naming the shown path, so errno has to be read before another
 * call changes it.
 */
#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "support/beneath_root.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// Sole owner of a descriptor, with -1 for none, so that early returns close what was opened.
// Whoever takes over the number (a stream, a DIR, a FolderBeneath) must be given it by release(),
// or it is closed twice.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
  // Swaps instead of closing: the old descriptor goes to `other` and is closed when that object
  // ends.
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Plain elements only: no "", "." or "..", and not absolute.
bool isPlainRelative(const fs::path& relative) {
  // The loop below would accept an empty path, since it has no elements to reject.
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  // "a/b" passes; "a/../b" fails on its second element, and "a/" fails because iteration yields an
  // empty last element.
  for (const auto& element : relative) {
    if (element.empty() || element == "." || element == "..") return false;
  }
  return true;
}

// A slash would make the name a path with several elements, and a NUL byte would cut it short in
// c_str(), so the system would act on another name than the one shown in messages.
bool isPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// openat2 beneath `dirFd`; -1 with errno ENOSYS when the kernel (or a sandbox) lacks it.
int openWithKernel(int dirFd, const fs::path& relative, int flags) {
#ifdef SYS_openat2
  // Zero-filled because openat2 rejects a non-zero mode when the flags create nothing.
  open_how how{};
  how.flags = static_cast<__u64>(flags | O_NOFOLLOW | O_CLOEXEC);
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  long fd;
  // EAGAIN means the kernel could not vouch for the lookup while names were changing, and that the
  // call may be repeated.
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

// For "a/b/c" the loop opens "a" beneath `dirFd` and "b" beneath "a", both as folders and not
// through links; "c" is then opened with the caller's flags. `relative` must have at least one
// element, because back() is used unconditionally.
int openByWalking(int dirFd, const fs::path& relative, int flags) {
  Descriptor current;
  int at = dirFd;
  std::vector<fs::path> elements(relative.begin(), relative.end());
  for (std::size_t i = 0; i + 1 < elements.size(); ++i) {
    Descriptor next(::openat(at, elements[i].c_str(), kDirectoryFlags));
    if (!next.valid()) return -1;
    // After the swap `next` holds the previous folder and closes it at the end of this round, so
    // at most two folders of the walk are open at once. `dirFd` stays with the caller.
    current = std::move(next);
    at = current.get();
  }
  return ::openat(at, elements.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
}

// `relative` (plain, not empty) opened beneath the folder `dirFd`; -1 with errno on failure.
int openBeneath(int dirFd, const fs::path& relative, int flags, BeneathResolution resolution) {
  if (resolution == BeneathResolution::best) {
    int fd = openWithKernel(dirFd, relative, flags);
    // Only ENOSYS leads to the walk. Any other failure, such as ENOENT or a refused link, is the
    // final answer.
    if (fd >= 0 || errno != ENOSYS) return fd;
  }
  return openByWalking(dirFd, relative, flags);
}

// root / relative as a folder (the root itself for an empty `relative`); -1 with errno.
int openFolder(const fs::path& root, const fs::path& relative, BeneathResolution resolution) {
  if (!relative.empty() && !isPlainRelative(relative)) {
    errno = EINVAL;
    return -1;
  }
  // No O_NOFOLLOW here, unlike everywhere below: the root may itself be a link.
  Descriptor rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!rootFd.valid() || relative.empty()) return rootFd.release();
  return openBeneath(rootFd.get(), relative, O_RDONLY | O_DIRECTORY, resolution);
}

// The names in a folder, without "." and "..".
Result<std::vector<std::string>> namesIn(int dirFd, const fs::path& shownPath) {
  // Opening "." gives the listing its own read position and leaves `dirFd` with the caller, since
  // closedir closes the descriptor it was given.
  Descriptor listing(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  DIR* dir = listing.valid() ? ::fdopendir(listing.get()) : nullptr;
  if (dir == nullptr) return pathError("remove", shownPath, errno);
  // From here the DIR owns the descriptor; had fdopendir failed, `listing` would still close it.
  listing.release();
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// The regular file `name` in the folder `dirFd`, never through a link.
Result<Descriptor> openRegularFile(int dirFd, const std::string& name, const fs::path& shown) {
  Descriptor file(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file.valid()) return pathError("open", shown, errno);
  // Examines the opened file, not the name, so the answer holds for what will be read even if the
  // name is replaced meanwhile.
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return pathError("open", shown, errno);
  // A folder opens for reading without complaint, so it has to be turned away here.
  if (!S_ISREG(info.st_mode)) return pathError("open", shown, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
  return file;
}

// Takes the descriptor by value: it is closed here if fdopen fails, and by fclose once the stream
// exists.
Result<StdioFile> streamOf(Descriptor file, const char* mode, const fs::path& shown) {
  std::FILE* stream = ::fdopen(file.get(), mode);
  if (stream == nullptr) return pathError("open", shown, errno);
  file.release();
  return StdioFile(stream, &std::fclose);
}

Status removeEntry(int dirFd, const std::string& name, const fs::path& shownPath);

// Empties the folder open as `dirFd`, every entry through the descriptor of its own folder.
Status removeContents(int dirFd, const fs::path& shownPath) {
  // The names are collected in full before the first removal, so deleting does not disturb the
  // listing.
  auto names = namesIn(dirFd, shownPath);
  if (!names.ok()) return names.error();
  Status first;
  // Goes on after a failure to remove as much as possible, and reports the first error.
  for (const auto& name : names.value()) {
    Status removed = removeEntry(dirFd, name, shownPath / name);
    if (!removed.ok() && first.ok()) first = removed;
  }
  return first;
}

// Recurses with removeContents, depth first, since a folder can be unlinked only when empty. Each
// nesting level keeps one descriptor open. An entry that vanishes at any step counts as removed.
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
    // ELOOP and ENOTDIR mean the name no longer stands for a folder, so it is unlinked as a plain
    // entry below.
    if (errno != ELOOP && errno != ENOTDIR) return pathError("remove", shownPath, errno);
  }
  if (::unlinkat(dirFd, name.c_str(), 0) == 0 || errno == ENOENT) return {};
  return pathError("remove", shownPath, errno);
}

}  // namespace

Result<FolderBeneath> FolderBeneath::open(const fs::path& root, const fs::path& relative,
                                          bool* missing, BeneathResolution resolution) {
  // Joining an empty path would add a slash: "/srv" would be shown as "/srv/".
  fs::path shown = relative.empty() ? root : root / relative;
  int fd = openFolder(root, relative, resolution);
  // Also true when the root or a folder on the way does not exist; false after success.
  if (missing) *missing = fd < 0 && errno == ENOENT;
  if (fd < 0) return pathError("open", shown, errno);
  return FolderBeneath(fd, std::move(shown));
}

FolderBeneath::FolderBeneath(FolderBeneath&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

FolderBeneath& FolderBeneath::operator=(FolderBeneath&& other) noexcept {
  // Without this test a self-move would close the descriptor and then drop it.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

FolderBeneath::~FolderBeneath() {
  if (fd_ >= 0) ::close(fd_);
}

Result<bool> FolderBeneath::contains(std::string_view name) const {
  const std::string entry(name);
  if (!isPlainName(name)) return pathError("lstat", path_ / entry, EINVAL);
  struct stat info {};
  // Not following means a link whose target is gone still counts as present.
  if (::fstatat(fd_, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return true;
  if (errno == ENOENT) return false;
  return pathError("lstat", path_ / entry, errno);
}

Result<StdioFile> FolderBeneath::openForReading(std::string_view name) const {
  const std::string entry(name);
  const fs::path shown = path_ / entry;
  if (!isPlainName(name)) return pathError("open", shown, EINVAL);
  auto file = openRegularFile(fd_, entry, shown);
  if (!file.ok()) return file.error();
  return streamOf(std::move(file).value(), "rb", shown);
}

Result<StdioFile> FolderBeneath::openForWriting(std::string_view name, fs::perms permissions) const {
  const std::string entry(name);
  const fs::path shown = path_ / entry;
  if (!isPlainName(name)) return pathError("open", shown, EINVAL);
  Descriptor file(::openat(fd_, entry.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                           static_cast<mode_t>(permissions)));
  if (!file.valid()) return pathError("open", shown, errno);
  return streamOf(std::move(file), "wb", shown);
}

Result<std::string> FolderBeneath::readFile(std::string_view name) const {
  const std::string entry(name);
  const fs::path shown = path_ / entry;
  if (!isPlainName(name)) return pathError("open", shown, EINVAL);
  auto file = openRegularFile(fd_, entry, shown);
  if (!file.ok()) return file.error();
  return readDescriptor(file->release(), shown);
}

Status FolderBeneath::rename(std::string_view from, std::string_view to) const {
  const std::string source(from), target(to);
  // A name that is not plain yields -1 with EINVAL, so both kinds of failure share the message
  // below. An existing file under the target name is replaced.
  int result = isPlainName(from) && isPlainName(to)
                   ? ::renameat(fd_, source.c_str(), fd_, target.c_str())
                   : (errno = EINVAL, -1);
  if (result == 0) return {};
  return pathError("rename " + (path_ / source).string(), path_ / target, errno);
}

Status FolderBeneath::removeTree(std::string_view name) const {
  const std::string entry(name);
  if (!isPlainName(name)) return pathError("remove", path_ / entry, EINVAL);
  return removeEntry(fd_, entry, path_ / entry);
}

Status removeTreeBeneath(const fs::path& root, const fs::path& relative,
                         BeneathResolution resolution) {
  const fs::path shown = root / relative;
  if (!isPlainRelative(relative)) return pathError("remove", shown, EINVAL);
  // For a single element such as "a" the parent path is empty and the root itself is opened.
  Descriptor parent(openFolder(root, relative.parent_path(), resolution));
  // With no parent folder there is nothing to remove, which counts as success.
  if (!parent.valid()) return errno == ENOENT ? Status{} : pathError("remove", shown, errno);
  const std::string name = relative.filename().string();
  struct stat info {};
  // Only the last element needs this look, because a link further up already fails the opening of
  // the parent. Other failures of fstatat are left to removeEntry, which looks again.
  if (::fstatat(parent.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(info.st_mode)) {
    return Error{"remove " + shown.string() + ": is a symbolic link"};
  }
  return removeEntry(parent.get(), name, shown);
}

Result<std::string> readFileBeneath(const fs::path& root, const fs::path& relative,
                                    BeneathResolution resolution) {
  const fs::path shown = root / relative;
  if (!isPlainRelative(relative)) return pathError("open", shown, EINVAL);
  Descriptor parent(openFolder(root, relative.parent_path(), resolution));
  if (!parent.valid()) return pathError("open", shown, errno);
  auto file = openRegularFile(parent.get(), relative.filename().string(), shown);
  if (!file.ok()) return file.error();
  // release() is needed because readDescriptor closes the descriptor itself.
  return readDescriptor(file->release(), shown);
}

}  // namespace tb
