/*
 * Needs both signs for the package manager: a "deb" install in a writable folder still updates
 * itself.
 */
#include "update/update_route.h"

#include "support/text_trim.h"

namespace tb {

UpdateRoute updateRouteFor(std::string_view packageType, bool folderWritable) {
  if (trimSpace(packageType) == "deb" && !folderWritable) return UpdateRoute::packageManager;
  return UpdateRoute::selfUpdate;
}

}  // namespace tb
