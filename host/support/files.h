#pragma once
// Small file-system helpers with the host's error texts ("mkdir <path>: <cause>").
// Thread safety: plain file-system calls.

#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

// Creates `directory` and its missing parents; folders created here get `permissions`
// (existing ones are left as they are).
Status createDirectories(const std::filesystem::path& directory, std::filesystem::perms permissions);

// Writes `data` to `path` in place, creating the file with `permissions` or truncating an
// existing one (whose bits stay as they are). Errors: "open <path>: <cause>",
// "write <path>: <cause>", "close <path>: <cause>".
Status writeFile(const std::filesystem::path& path, std::string_view data,
                 std::filesystem::perms permissions);

// The whole file. Errors: "open <path>: <cause>", "read <path>: <cause>"; `missing` tells a
// file that does not exist apart from other failures.
Result<std::string> readFile(const std::filesystem::path& path, bool* missing = nullptr);

// Sets exactly `permissions`. Error: "chmod <path>: <cause>".
Status setPermissions(const std::filesystem::path& path, std::filesystem::perms permissions);

}  // namespace tb
