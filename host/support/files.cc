/*
 * Sets permission bits, creates missing folders and words failures as operation, path and cause,
 * with the error code reported by the standard library as the cause.
 */
#include "support/files.h"

#include <system_error>
#include <vector>

#include "support/errors.h"

namespace tb {

namespace fs = std::filesystem;

Error pathError(std::string_view operation, const fs::path& path, int errorNumber) {
  return Error{std::string(operation) + " " + path.string() + ": " + systemErrorText(errorNumber)};
}

Status setPermissions(const fs::path& path, fs::perms permissions) {
  std::error_code ec;
  fs::permissions(path, permissions, fs::perm_options::replace, ec);
  if (ec) return pathError("chmod", path, ec.value());
  return {};
}

Status createDirectories(const fs::path& directory, fs::perms permissions) {
  std::error_code ec;
  if (fs::is_directory(directory, ec)) return {};
  std::vector<fs::path> missing;
  // Collects missing folders from the deepest up: if only "/a" exists, "/a/b/c" gives "/a/b/c" and
  // "/a/b", which are then created in reverse order.
  for (fs::path p = directory; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // A false result without an error code means that the folder already exists, which is no
    // failure.
    if (!fs::create_directory(*it, ec) && ec) return pathError("mkdir", *it, ec.value());
    // Set separately, because the umask limits the bits a new folder starts with.
    fs::permissions(*it, permissions, fs::perm_options::replace, ec);
    if (ec) return pathError("mkdir", *it, ec.value());
  }
  if (!fs::is_directory(directory, ec)) {
    return pathError("mkdir", directory, std::make_error_code(std::errc::not_a_directory).value());
  }
  return {};
}

}  // namespace tb
