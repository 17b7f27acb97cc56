#pragma once
// Per-user folders. On Linux: configuration = $XDG_CONFIG_HOME or ~/.config; cache =
// $XDG_CACHE_HOME or ~/.cache, the temporary folder when neither can be determined;
// temporary = $TMPDIR or /tmp; data (the framework's own web view profile) =
// $XDG_DATA_HOME or ~/.local/share.
// Thread safety: reads the environment only.

#include <filesystem>

#include "support/result.h"

namespace tb {

// Error when neither the variable nor the home folder is known (or the variable is relative).
Result<std::filesystem::path> userConfigDir();
Result<std::filesystem::path> userDataDir();
std::filesystem::path userCacheDir();
std::filesystem::path tempDir();

}  // namespace tb
