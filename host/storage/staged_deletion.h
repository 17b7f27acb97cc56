#pragma once
// Deleting managed files together with a database change, all or nothing: files are first
// renamed aside (".deleting-" plus a UUID), the database change is made, and only then are
// the renamed files removed. When anything before the removal fails, every file goes back to
// its name. A crash between the database change and the removal leaves only renamed files,
// which nothing reads. Each file's folder is opened beneath its root and kept open, so every
// rename and removal happens in that folder even if a link is swapped in on the way.
// Thread safety: one object per deletion, used by one thread.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/beneath_root.h"
#include "support/result.h"

namespace tb {

struct StagingMessages {
  std::string_view inspect;  // e.g. "prepare product asset deletion: %w"
  std::string_view rename;   // e.g. "stage product asset deletion: %w"
};

class StagedDeletion {
 public:
  // Renames root / relative aside when it exists (a symbolic link is moved itself, never
  // followed; a missing folder means a missing file). On failure every file staged so far
  // is moved back before the error is returned.
  Status stage(const std::filesystem::path& root, const std::filesystem::path& relative,
               const StagingMessages& messages);

  // Moves every staged file back, last staged first. Failures are ignored: nothing more can
  // be done, and the staged names are never read.
  void restore();

  // Removes the staged files once the database change succeeded; failures are ignored.
  void discard();

 private:
  struct Staged {
    FolderBeneath folder;
    std::string name;
    std::string aside;
  };
  std::vector<Staged> staged_;
};

}  // namespace tb
