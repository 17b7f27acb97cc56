#pragma once
// Whole-file reads, writes and copies for the managed asset files, with Go-style messages
// ("open <path>: no such file or directory"). Managed files are written by name through
// their folder opened beneath the managed root, never through a link. A failed write or copy
// removes the partial target. Files are created with permission bits 0666 (less the process
// umask); a file that is replaced keeps its bits.
// Thread safety: plain file-system calls.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/beneath_root.h"
#include "support/files.h"
#include "support/result.h"

namespace tb {

// `path` opened with the fopen `mode`. Error: "open <path>: <cause>".
Result<StdioFile> openFile(const std::filesystem::path& path, const char* mode);

// At most `limit` bytes from the start of the file.
Result<std::string> readFileHead(const std::filesystem::path& path, std::size_t limit);
// `bytes` as the file `name` of `folder`, created or truncated.
Status writeFileBytes(const FolderBeneath& folder, std::string_view name, std::string_view bytes);
// The file `from` (the user's own, links followed) copied to `name` of `folder`, created or
// truncated.
Status copyFileContents(const std::filesystem::path& from, const FolderBeneath& folder,
                        std::string_view name);

// The part of the last path element from its last "." (empty when there is none), with
// ASCII letters lower-cased.
std::string lowerExtension(const std::filesystem::path& path);

}  // namespace tb
