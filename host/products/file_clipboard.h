#pragma once
// Putting files on the clipboard so that a file manager, chat program or mail pastes them as
// files: the paths are checked and made absolute here, and the window's framework offers them
// in the desktop's own file-list formats. hdropBlock builds the block a Windows framework
// offers as CF_HDROP.
// Thread safety: pure functions, except copyFilesToClipboard, which hands the formats to the
// framework (safe from any thread).

#include <string>
#include <vector>

#include "framework/framework.h"
#include "support/result.h"

namespace tb {

// The paths made absolute (against the current directory), in order. Errors: "select at
// least one file", "resolve clipboard file: %w", "encode clipboard file: %w" (a zero byte).
Result<std::vector<std::string>> clipboardFilePaths(const std::vector<std::string>& paths);

// DROPFILES header (list offset 20, drop point 0, 0, non-client 0, wide 1) followed by the
// UTF-16LE paths, each ending in a zero unit, and one more zero unit; little-endian.
std::string hdropBlock(const std::vector<std::string>& absolutePaths);

// Replaces the clipboard's content with the files (made absolute). Only file-list formats are
// offered, so pasting copies the files.
Status copyFilesToClipboard(framework::Context& context, const std::vector<std::string>& paths);

}  // namespace tb
