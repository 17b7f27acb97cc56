// Reads the package marker beside the program and asks the system whether this user may
// write the program's folder.
#include <unistd.h>

#include "support/files.h"
#include "update/update_route.h"

namespace tb {

UpdateRoute installUpdateRoute(const std::filesystem::path& executable) {
  const std::filesystem::path folder = executable.parent_path();
  Result<std::string> marker = readFile(folder / "package-type");
  const bool writable = ::access(folder.c_str(), W_OK) == 0;
  return updateRouteFor(marker.ok() ? std::string_view(*marker) : std::string_view(), writable);
}

}  // namespace tb
