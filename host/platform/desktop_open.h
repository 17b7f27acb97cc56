#pragma once
// Opening a file or folder with the desktop's default handler (the file manager for a
// folder), in a process of its own that is not waited for.
// Thread safety: safe from any thread.

#include <string>
#include <vector>

#include "support/result.h"

namespace tb {

// The program (and its leading arguments) that opens one path given as the last argument.
struct DesktopOpener {
  std::vector<std::string> command{"gio", "open"};
};

// Starts opener.command followed by `target` as one argument (no shell), detached in its own
// session with its standard streams on /dev/null. An error only when the program could not
// be started, e.g. "gio: no such file or directory".
Status openDetached(const DesktopOpener& opener, const std::string& target);

}  // namespace tb
