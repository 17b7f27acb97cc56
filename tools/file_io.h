#pragma once
// Whole-file reads and writes for the build tools.

#include <filesystem>
#include <string>

#include "support/result.h"

namespace tb::tools {

Result<std::string> readWholeFile(const std::filesystem::path& path);

// Writes through a temporary file and a rename, so a failed or interrupted run never leaves
// a half-written output that the build would take as up to date.
Status writeFileAtomically(const std::filesystem::path& target, const std::string& bytes);

// writeFileAtomically, unless `target` already holds exactly `bytes`: an untouched output
// lets the build skip everything downstream of it.
Status writeFileIfChanged(const std::filesystem::path& target, const std::string& bytes);

}  // namespace tb::tools
