#pragma once
// Small file-system helpers with the host's error texts ("mkdir <path>: <cause>").
// Thread safety: plain file-system calls.

#include <filesystem>

#include "support/result.h"

namespace tb {

// Creates `directory` and its missing parents; folders created here get `permissions`
// (existing ones are left as they are).
Status createDirectories(const std::filesystem::path& directory, std::filesystem::perms permissions);

}  // namespace tb
