#pragma once
// Starting further processes (document windows, the desktop's opener, the update helper and
// the new version) without a shell.
// Thread safety: safe from any thread.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/result.h"

namespace tb {

// The arguments after the program name.
using Arguments = std::vector<std::string>;

// The file of the running executable.
Result<std::filesystem::path> runningExecutablePath();

// How startProcess finds the program and how the new process is tied to this one.
struct ProcessStart {
  // Looks a program name without a slash up in PATH (as a shell would); otherwise the name is
  // the file itself.
  bool searchPath = false;
  // The working directory of the new process; empty: this process's.
  std::filesystem::path workingDirectory{};
  // Detached: a session of its own, default signal handling with nothing blocked, standard
  // streams on the null device, and reaped in the background when it ends (the returned id
  // is only informative; it may be reused by then). Otherwise a plain child sharing this
  // process's session, signal handling and standard streams; the caller reaps it with
  // waitForChild (update_process.h), or it stays a zombie until this process ends.
  bool detached = true;
};

// Starts `program` with `args` (the arguments after the program name) in this process's
// environment and returns its process id at once. Fails only when the process could not be
// started: "<program>: <cause>", e.g. "gio: no such file or directory".
Result<std::int64_t> startProcess(const std::filesystem::path& program,
                                  const std::vector<std::string>& args,
                                  const ProcessStart& how = {});

}  // namespace tb
