#pragma once
// File routines of the self-update. Thread safety: plain file-system calls.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace tb {

// The file must have exactly `size` bytes whose SHA-256 equals `sha256` (either case).
// Errors: "读取更新程序失败: %w", "更新程序大小校验失败", "校验更新程序失败: %w",
// "更新程序 SHA-256 校验失败".
Status verifyFile(const std::filesystem::path& path, std::int64_t size, std::string_view sha256);
// Copies into a destination that must not exist yet (created 0700). The first error of
// opening, creating, copying or closing is returned.
Status copyFile(const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace tb
