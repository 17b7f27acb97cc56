#pragma once
// Path safety of the managed asset folders. Every file the product store reads, opens,
// copies, writes or deletes is checked here first, so that an index row or an id can never
// lead outside the managed folders (dot-dot, absolute paths, symbolic links, look-alike
// sibling folders).
// Thread safety: pure functions, except that canonicalPath and the within-root tests read the
// file system, prepareAssetDirectory creates and opens folders and removeProductFolder
// removes one.

#include <filesystem>
#include <optional>
#include <string_view>

#include "support/beneath_root.h"
#include "support/result.h"

namespace tb {

inline constexpr std::string_view managedAssetRootName = "产品素材库";
inline constexpr std::string_view legacyAssetRootName = "product-assets";

// One folder or file name: exactly a valid record id (support/record_id.h), so not empty, at
// most 255 bytes, valid UTF-8, no control character (NUL included, which would cut the path
// short), not "." or "..", no "/" and no "\".
bool isValidPathSegment(std::string_view segment);

// Absolute, with every symbolic link of the existing part resolved; a missing tail is kept as
// written (lexically normalised). Empty when the path cannot be resolved or runs through a
// symbolic link whose target is missing.
std::filesystem::path canonicalPath(const std::filesystem::path& path);

// True when `path` is `root` or lies below it once both are canonical. Any failure counts as
// outside.
bool isPathWithinRoot(const std::filesystem::path& root, const std::filesystem::path& path);

// A path inside one of the managed roots, split into that root and the rest.
struct LocatedPath {
  std::filesystem::path root;
  std::filesystem::path relative;  // plain elements, links resolved; empty for the root itself
};

// The managed root and, when the root carries its usual name, the legacy root beside it.
class ManagedRoots {
 public:
  explicit ManagedRoots(std::filesystem::path managedRoot);

  const std::filesystem::path& managed() const { return managed_; }
  // Empty when the managed root has another name (then there is no legacy root).
  const std::filesystem::path& legacy() const { return legacy_; }

  // Within the managed root, or within the legacy root when there is one.
  bool contains(const std::filesystem::path& path) const;
  bool inLegacy(const std::filesystem::path& path) const;
  // The root `path` lies in (as contains() decides) and the path below it, for opening
  // beneath that root; nullopt for anything outside.
  std::optional<LocatedPath> locate(const std::filesystem::path& path) const;

  // managed root / product id / kind, created (0755) when missing and then opened beneath the
  // managed root without following any link, so that every file written into it lands in
  // this very folder whatever takes its name meanwhile. Errors: "invalid managed asset path",
  // "create product asset category: %w", "asset directory is outside managed root".
  Result<FolderBeneath> prepareAssetDirectory(std::string_view productId,
                                              std::string_view kind) const;

  // managed root / product id, not created. Error: "invalid product id".
  Result<std::filesystem::path> productFolder(std::string_view productId) const;
  // The same, created (0755) when missing. Errors: "invalid product id", "create product
  // material folder: %w".
  Result<std::filesystem::path> prepareProductFolder(std::string_view productId) const;

  // Removes managed root / product id with everything in it, checking right before that it
  // lies inside the managed root and is no symbolic link, and removing beneath the root
  // (support/beneath_root.h). A missing folder is no error. Errors: "invalid product id",
  // "product folder is a symbolic link", "product folder is outside managed root", and
  // those of removeTreeBeneath.
  Status removeProductFolder(std::string_view productId) const;

 private:
  std::filesystem::path managed_;
  std::filesystem::path legacy_;
};

// The thumbnail beside a managed file: its path followed by ".thumbnail.jpg".
std::filesystem::path thumbnailPathFor(const std::filesystem::path& managedFile);

// Permission bits of the managed folders (0755) and files (0666).
std::filesystem::perms managedFolderPermissions();
std::filesystem::perms managedFilePermissions();

}  // namespace tb
