/*
 * Keeps a list of original and staged names in staged_. stage() adds a pair only after its rename
 * succeeded, and restore() or discard() works through the list and empties it, so a second call of
 * either does nothing.
 */
#include "staged_deletion.h"

#include "support/errors.h"
#include "support/files.h"
#include "support/uuid.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

// The name a file is moved to while its deletion is pending.
fs::path stagedDeletionPath(const fs::path& path) {
  // The suffix is added to the full path, so the staged file stays in the same folder.
  fs::path out = path;
  out += ".deleting-" + newUuid();
  return out;
}

}  // namespace

Status StagedDeletion::stage(const fs::path& path, const StagingMessages& messages) {
  std::error_code ec;
  fs::file_status status = fs::symlink_status(path, ec);
  // Tested before ec, since the library may set ec for a missing path too.
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) {
    restore();
    return errorf(messages.inspect, pathError("lstat", path, ec.value()));
  }
  fs::path aside = stagedDeletionPath(path);
  fs::rename(path, aside, ec);
  if (ec) {
    restore();
    // "rename <path> <aside>: <cause>"
    return errorf(messages.rename, pathError("rename " + path.string(), aside, ec.value()));
  }
  staged_.emplace_back(path, std::move(aside));
  return {};
}

void StagedDeletion::restore() {
  std::error_code ignored;
  // Order matters for nested paths: if a/x was staged before a, then a must be back before a/x can
  // be renamed inside it.
  for (auto it = staged_.rbegin(); it != staged_.rend(); ++it)
    fs::rename(it->second, it->first, ignored);
  staged_.clear();
}

void StagedDeletion::discard() {
  std::error_code ignored;
  for (const auto& [original, aside] : staged_) fs::remove(aside, ignored);
  staged_.clear();
}

}  // namespace tb
