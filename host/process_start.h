#pragma once
// Starting further processes of this program (document windows) without a shell.
// Thread safety: safe from any thread.

#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace tb {

// The file of the running executable.
Result<std::filesystem::path> runningExecutablePath();

// Starts `executable` with `args` (the arguments after the program name) and returns at once.
// The new process inherits the working directory and environment, runs in a session of its
// own with its standard streams on the null device, and is never waited for by the caller;
// it is reaped in the background when it ends, so no zombie stays behind. Fails when the
// process could not be started (for example, the file is missing or not executable).
Status startDetachedProcess(const std::filesystem::path& executable,
                            const std::vector<std::string>& args);

}  // namespace tb
