#pragma once
// Deleting managed files together with a database change, all or nothing: files are first
// renamed aside (".deleting-" plus a UUID), the database change is made, and only then are
// the renamed files removed. When anything before the removal fails, every file goes back to
// its name. A crash between the database change and the removal leaves only renamed files,
// which nothing reads.
// Thread safety: one object per deletion, used by one thread.

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.h"

namespace tb {

struct StagingMessages {
  std::string_view inspect;  // e.g. "prepare product asset deletion: %w"
  std::string_view rename;   // e.g. "stage product asset deletion: %w"
};

class StagedDeletion {
 public:
  // Renames `path` aside when it exists (a symbolic link is moved itself, never followed).
  // On failure every file staged so far is moved back before the error is returned.
  Status stage(const std::filesystem::path& path, const StagingMessages& messages);

  // Moves every staged file back, last staged first. Failures are ignored: nothing more can
  // be done, and the staged names are never read.
  void restore();

  // Removes the staged files once the database change succeeded; failures are ignored.
  void discard();

 private:
  std::vector<std::pair<std::filesystem::path, std::filesystem::path>> staged_;  // original, staged
};

}  // namespace tb
