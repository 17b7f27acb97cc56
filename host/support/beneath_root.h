#pragma once
// File operations confined to a root folder. The relative path is resolved beneath the root
// without following any symbolic link and without "..", so a link swapped in between a check
// and the use cannot lead outside: where the kernel offers it, by openat2 with
// RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, otherwise one element at a time with O_NOFOLLOW.
// The root itself is opened as named (a root that is a link is the user's own choice).
// Thread safety: plain file-system calls.

#include <filesystem>
#include <string>

#include "support/result.h"

namespace tb {

// How the relative path is resolved: `best` uses openat2 when the kernel has it; `walk`
// always opens one element at a time (what older kernels get).
enum class BeneathResolution { best, walk };

// Removes `relative` beneath `root` with everything below it. Links inside are removed
// themselves, never followed; a missing entry counts as removed. Errors: "remove <path>:
// <cause>", and "remove <path>: is a symbolic link" when `relative` itself is a link, which
// stays in place.
Status removeTreeBeneath(const std::filesystem::path& root, const std::filesystem::path& relative,
                         BeneathResolution resolution = BeneathResolution::best);

// The whole regular file `relative` beneath `root`. Errors: "open <path>: <cause>",
// "read <path>: <cause>" (a link anywhere on the way fails the opening).
Result<std::string> readFileBeneath(const std::filesystem::path& root,
                                    const std::filesystem::path& relative,
                                    BeneathResolution resolution = BeneathResolution::best);

}  // namespace tb
