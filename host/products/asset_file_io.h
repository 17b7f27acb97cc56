#pragma once
// Whole-file reads, writes and copies for the managed asset files, with Go-style messages
// ("open <path>: no such file or directory"). A failed write or copy removes the partial
// target. Files are created with permission bits 0666 (less the process umask).
// Thread safety: plain file-system calls.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tb {

// A stdio file closed when it goes out of scope.
using StdioFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// `path` opened with the fopen `mode`. Error: "open <path>: <cause>".
Result<StdioFile> openFile(const std::filesystem::path& path, const char* mode);

// At most `limit` bytes from the start of the file.
Result<std::string> readFileHead(const std::filesystem::path& path, std::size_t limit);
Status writeFileBytes(const std::filesystem::path& path, std::string_view bytes);
Status copyFileContents(const std::filesystem::path& from, const std::filesystem::path& to);

// The part of the last path element from its last "." (empty when there is none), with
// ASCII letters lower-cased.
std::string lowerExtension(const std::filesystem::path& path);

}  // namespace tb
