#pragma once
// The password of the team server, kept in a file in libpq's password-file format
// (host:port:database:user:password lines), never in the team setting. libpq reads the file
// itself; this only finds it and refuses one that others could read.
// Thread safety: reads the environment and the file's status only.

#include <filesystem>
#include <string_view>

#include "support/result.h"

namespace tb {

// $PGPASSFILE when it is set and not empty, else <home>/.pgpass; empty when neither is
// known.
std::filesystem::path teamPasswordFilePath(std::string_view pgpassfileVariable, std::string_view home);
// The same from this process's environment (PGPASSFILE, HOME).
std::filesystem::path defaultTeamPasswordFilePath();

// A missing file is fine (no password saved). One that exists must be a plain file without
// any permission bit for group or others. Errors: "team password file <path> is not a plain
// file", "team password file <path> must be readable only by its owner (chmod 600)",
// "check team password file: stat <path>: <cause>".
Status checkTeamPasswordFile(const std::filesystem::path& path);

}  // namespace tb
