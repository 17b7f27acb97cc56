#include "support/files.h"

#include <system_error>
#include <vector>

#include "support/errors.h"

namespace tb {

namespace fs = std::filesystem;

namespace {

Error mkdirError(const fs::path& path, const std::error_code& ec) {
  return Error{"mkdir " + path.string() + ": " + systemErrorText(ec.value())};
}

}  // namespace

Status setPermissions(const fs::path& path, fs::perms permissions) {
  std::error_code ec;
  fs::permissions(path, permissions, fs::perm_options::replace, ec);
  if (ec) return Error{"chmod " + path.string() + ": " + systemErrorText(ec.value())};
  return {};
}

Status createDirectories(const fs::path& directory, fs::perms permissions) {
  std::error_code ec;
  if (fs::is_directory(directory, ec)) return {};
  std::vector<fs::path> missing;
  for (fs::path p = directory; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!fs::create_directory(*it, ec) && ec) return mkdirError(*it, ec);
    fs::permissions(*it, permissions, fs::perm_options::replace, ec);
    if (ec) return mkdirError(*it, ec);
  }
  if (!fs::is_directory(directory, ec)) {
    return mkdirError(directory, std::make_error_code(std::errc::not_a_directory));
  }
  return {};
}

}  // namespace tb
