/*
 * Finds libpq's password file from the environment and checks its type and mode without reading
 * its contents.
 */
#include "team/team_password_file.h"

#include <cstdlib>
#include <system_error>

#include "support/errors.h"
#include "support/files.h"

namespace tb {

namespace fs = std::filesystem;

fs::path teamPasswordFilePath(std::string_view pgpassfileVariable, std::string_view home) {
  if (!pgpassfileVariable.empty()) return fs::path(pgpassfileVariable);
  // An empty path, rather than a relative .pgpass in the working directory, says that no location
  // is known.
  if (home.empty()) return {};
  return fs::path(home) / ".pgpass";
}

fs::path defaultTeamPasswordFilePath() {
  const char* variable = std::getenv("PGPASSFILE");
  const char* home = std::getenv("HOME");
  return teamPasswordFilePath(variable ? variable : "", home ? home : "");
}

Status checkTeamPasswordFile(const fs::path& path) {
  std::error_code ec;
  fs::file_status status = fs::status(path, ec);
  // Tested before ec, since status may set ec for a missing file too.
  if (status.type() == fs::file_type::not_found) return {};
  if (ec) return errorf("check team password file: %w", pathError("stat", path, ec.value()));
  if (status.type() != fs::file_type::regular) {
    return errorf("team password file %s is not a plain file", path.string());
  }
  constexpr fs::perms kOthers = fs::perms::group_all | fs::perms::others_all;
  // Mode 0640 leaves the group's read bit after the mask and is refused; 0600 and 0400 pass.
  if ((status.permissions() & kOthers) != fs::perms::none) {
    return errorf("team password file %s must be readable only by its owner (chmod 600)", path.string());
  }
  return {};
}

}  // namespace tb
