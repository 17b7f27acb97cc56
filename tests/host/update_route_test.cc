/*
 * Checks whether an installation replaces itself or leaves updates to the package manager. The
 * first test feeds the decision a marker text and a writable flag directly. The second lets it
 * take both from a real folder, which changes step by step while the program path stays the same.
 */
#include "update/update_route.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "test_folders.h"

namespace tb {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::writeText;

TEST(UpdateRoute, OnlyAnUnwritablePackageInstallGoesToThePackageManager) {
  struct Case {
    const char* marker;
    bool writable;
    UpdateRoute route;
  };
  // White space around the marker is ignored, so " deb " counts like "deb\n". Both conditions must
  // hold: a writable folder or another marker gives selfUpdate.
  const Case cases[] = {
      {"deb\n", false, UpdateRoute::packageManager},
      {" deb ", false, UpdateRoute::packageManager},
      {"deb\n", true, UpdateRoute::selfUpdate},  // e.g. a package unpacked into the home folder
      {"", false, UpdateRoute::selfUpdate},      // the apply step reports the folder
      {"rpm\n", false, UpdateRoute::selfUpdate},
      {"", true, UpdateRoute::selfUpdate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(updateRouteFor(c.marker, c.writable), c.route) << '"' << c.marker << "\" " << c.writable;
  }
}

TEST(UpdateRoute, ReadsTheMarkerBesideTheProgram) {
  TempFolder install;
  const fs::path program = install.path() / "tarnwick-box";
  writeText(program, "");
  EXPECT_EQ(installUpdateRoute(program), UpdateRoute::selfUpdate);
  writeText(install.path() / "package-type", "deb\n");
  EXPECT_EQ(installUpdateRoute(program), UpdateRoute::selfUpdate) << "the folder is writable";
  // Read and search rights stay, so the marker can still be read; losing the write right is what
  // flips the answer.
  fs::permissions(install.path(), fs::perms::owner_read | fs::perms::owner_exec);
  // Root may write any folder; the decision itself is covered above.
  if (::access(install.path().c_str(), W_OK) != 0) {
    EXPECT_EQ(installUpdateRoute(program), UpdateRoute::packageManager);
  }
}

}  // namespace
}  // namespace tb
