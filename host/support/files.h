#pragma once
// Small file-system helpers with the host's error texts ("mkdir <path>: <cause>").
// Thread safety: plain file-system calls.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

// A stdio file closed when it goes out of scope.
using StdioFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// "<operation> <path>: <cause>", the cause being the text of the `errno`-style `errorNumber`.
Error pathError(std::string_view operation, const std::filesystem::path& path, int errorNumber);

// Creates `directory` and its missing parents; folders created here get `permissions`
// (existing ones are left as they are).
Status createDirectories(const std::filesystem::path& directory, std::filesystem::perms permissions);

// Writes `data` to `path` in place, creating the file with `permissions` or truncating an
// existing one (whose bits stay as they are). Errors: "open <path>: <cause>",
// "write <path>: <cause>", "close <path>: <cause>". `opened` tells whether the file was
// created or truncated, so that a caller can remove what a failed write left behind.
Status writeFile(const std::filesystem::path& path, std::string_view data,
                 std::filesystem::perms permissions, bool* opened = nullptr);

// The whole file. Errors: "open <path>: <cause>", "read <path>: <cause>"; `missing` tells a
// file that does not exist apart from other failures.
Result<std::string> readFile(const std::filesystem::path& path, bool* missing = nullptr);

// The rest of the open descriptor `fd`, which is closed in every case; `path` names it in
// the error "read <path>: <cause>".
Result<std::string> readDescriptor(int fd, const std::filesystem::path& path);

// `bytes` as a file open for reading at its start (in memory, no file on disk); the bytes must
// outlive it. Error: "open bytes for reading: <cause>".
Result<StdioFile> openBytesForReading(std::string_view bytes);

// Sets exactly `permissions`. Error: "chmod <path>: <cause>".
Status setPermissions(const std::filesystem::path& path, std::filesystem::perms permissions);

}  // namespace tb
