/*
 * Moves files aside under a unique name, remembering folder, old name and new name in staged_. The
 * caller then ends with restore, which renames them back, or discard, which removes them. Both
 * empty staged_, so a second call does nothing.
 */
#include "storage/staged_deletion.h"

#include "support/errors.h"
#include "support/uuid.h"

namespace tb {

namespace fs = std::filesystem;

Status StagedDeletion::stage(const fs::path& root, const fs::path& relative,
                             const StagingMessages& messages) {
  bool missing = false;
  auto folder = FolderBeneath::open(root, relative.parent_path(), &missing);
  if (missing) return {};
  Status failed;
  std::string name = relative.filename().string();
  if (!folder.ok()) {
    failed = errorf(messages.inspect, folder.error());
  } else if (auto exists = folder->contains(name); !exists.ok()) {
    failed = errorf(messages.inspect, exists.error());
  } else if (!exists.value()) {
    return {};
  } else {
    // The name a file is moved to while its deletion is pending.
    std::string aside = name + ".deleting-" + newUuid();
    if (auto renamed = folder->rename(name, aside); !renamed.ok()) {
      failed = errorf(messages.rename, renamed.error());
    } else {
      // Recorded only after the rename succeeded, so restore never touches an entry that was not
      // moved.
      staged_.push_back({std::move(folder).value(), std::move(name), std::move(aside)});
      return {};
    }
  }
  restore();
  return failed;
}

void StagedDeletion::restore() {
  // Reverse order undoes the latest rename first, so files staged under one name return in the
  // opposite order.
  for (auto it = staged_.rbegin(); it != staged_.rend(); ++it)
    (void)it->folder.rename(it->aside, it->name);
  staged_.clear();
}

void StagedDeletion::discard() {
  for (const auto& staged : staged_) (void)staged.folder.removeTree(staged.aside);
  staged_.clear();
}

}  // namespace tb
