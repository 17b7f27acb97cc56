/*
 * Decides whether a path lies inside the managed asset folders, and creates, opens or removes
 * product folders there. Containment tests go through relativeWithinRoot, which compares the
 * canonical forms of root and path and returns an empty path on failure, so what cannot be
 * resolved counts as outside. Ids are checked as single names before being joined to the root;
 * creating or removing a folder also tests where it really lies on disk.
 */
#include "storage/managed_paths.h"

#include "support/beneath_root.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/record_id.h"

namespace tb {

namespace fs = std::filesystem;

bool isValidPathSegment(std::string_view segment) { return isValidRecordId(segment); }

namespace {

// A symbolic link whose target is missing cannot be resolved, yet a file written through it
// would land wherever it points.
bool hasDanglingLink(const fs::path& absolute) {
  fs::path prefix;
  for (const auto& element : absolute) {
    prefix /= element;
    std::error_code ec;
    // symlink_status looks at the link itself, exists follows it. An error while following also
    // gives false, so a link loop counts as dangling.
    if (fs::is_symlink(fs::symlink_status(prefix, ec)) && !fs::exists(prefix, ec)) return true;
  }
  return false;
}

// The canonical path of `path` relative to the canonical `root`; empty when outside.
fs::path relativeWithinRoot(const fs::path& root, const fs::path& path) {
  fs::path canonicalRoot = canonicalPath(root);
  fs::path canonical = canonicalPath(path);
  if (canonicalRoot.empty() || canonical.empty()) return {};
  // Compares whole elements: for root /a/lib, the path /a/lib2/x gives ../lib2/x and is rejected
  // below, while the root itself gives ".", which is not empty and so counts as inside.
  fs::path relative = canonical.lexically_relative(canonicalRoot);
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return {};
  // Tests the first element, not the leading characters, so a file named "..x" stays inside.
  if (*relative.begin() == "..") return {};
  return relative;
}

}  // namespace

fs::path canonicalPath(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  // Must come before weakly_canonical, which would keep a dangling link's name as part of the
  // missing tail, making it look like a plain file inside the root.
  if (ec || hasDanglingLink(absolute)) return {};
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec) return {};
  return resolved.lexically_normal();
}

bool isPathWithinRoot(const fs::path& root, const fs::path& path) {
  return !relativeWithinRoot(root, path).empty();
}

ManagedRoots::ManagedRoots(fs::path managedRoot) : managed_(std::move(managedRoot)) {
  if (managed_.filename() == fs::path(std::string(managedAssetRootName))) {
    legacy_ = managed_.parent_path() / std::string(legacyAssetRootName);
  }
}

bool ManagedRoots::contains(const fs::path& path) const {
  return isPathWithinRoot(managed_, path) || inLegacy(path);
}

bool ManagedRoots::inLegacy(const fs::path& path) const {
  return !legacy_.empty() && isPathWithinRoot(legacy_, path);
}

std::optional<LocatedPath> ManagedRoots::locate(const fs::path& path) const {
  for (const fs::path* root : {&managed_, &legacy_}) {
    if (root->empty()) continue;
    fs::path relative = relativeWithinRoot(*root, path);
    // "." is the root itself and becomes an empty relative part. The root is returned as
    // configured, not in canonical form.
    if (relative == ".") return LocatedPath{*root, {}};
    if (!relative.empty()) return LocatedPath{*root, relative};
  }
  return std::nullopt;
}

Result<FolderBeneath> ManagedRoots::prepareAssetDirectory(std::string_view productId,
                                                          std::string_view kind) const {
  if (!isValidPathSegment(productId) || !isValidPathSegment(kind)) {
    return Error{"invalid managed asset path"};
  }
  const fs::path relative = fs::path(std::string(productId)) / std::string(kind);
  if (auto made = createDirectories(managed_ / relative, managedFolderPermissions()); !made.ok()) {
    return errorf("create product asset category: %w", made.error());
  }
  if (!isPathWithinRoot(managed_, managed_ / relative))
    return Error{"asset directory is outside managed root"};
  auto folder = FolderBeneath::open(managed_, relative);
  if (!folder.ok()) return errorf("create product asset category: %w", folder.error());
  return folder;
}

Result<fs::path> ManagedRoots::productFolder(std::string_view productId) const {
  if (!isValidPathSegment(productId)) return Error{"invalid product id"};
  return managed_ / std::string(productId);
}

Result<fs::path> ManagedRoots::prepareProductFolder(std::string_view productId) const {
  auto folder = productFolder(productId);
  if (!folder.ok()) return folder.error();
  if (auto made = createDirectories(folder.value(), managedFolderPermissions()); !made.ok()) {
    return errorf("create product material folder: %w", made.error());
  }
  if (!isPathWithinRoot(managed_, folder.value())) return Error{"invalid product id"};
  return folder;
}

Status ManagedRoots::removeProductFolder(std::string_view productId) const {
  auto folder = productFolder(productId);
  if (!folder.ok()) return folder.error();
  std::error_code ec;
  fs::file_status status = fs::symlink_status(folder.value(), ec);
  // Tested before ec, because a missing folder can set ec too and must still count as success.
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) return pathError("lstat", folder.value(), ec.value());
  // A link to another product's folder would resolve inside the root and pass the next test, so
  // links are refused separately.
  if (fs::is_symlink(status)) return Error{"product folder is a symbolic link"};
  if (!isPathWithinRoot(managed_, folder.value()))
    return Error{"product folder is outside managed root"};
  return removeTreeBeneath(managed_, std::string(productId));
}

fs::path thumbnailPathFor(const fs::path& managedFile) {
  fs::path out = managedFile;
  // Appends to the name and keeps the extension, so a.png and a.jpg get separate thumbnails.
  out += ".thumbnail.jpg";
  return out;
}

fs::perms managedFolderPermissions() { return fs::perms(0755); }
fs::perms managedFilePermissions() { return fs::perms(0666); }

}  // namespace tb
