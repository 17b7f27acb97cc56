#pragma once
// Who updates an install: the program itself (download, helper, swap), or the system's
// package manager, for a package install whose folder this user cannot write (a package
// under /usr). The packaging writes a "package-type" file holding "deb" beside the program.
// Thread safety: pure functions, and reads of the file system.

#include <filesystem>
#include <string_view>

namespace tb {

enum class UpdateRoute { selfUpdate, packageManager };

// What the update check and the download say instead of updating a package install.
inline constexpr std::string_view kPackageManagerUpdateMessage =
    "此程序由系统软件包管理器安装，请通过软件包管理器更新";

// `packageType` is the marker file's text ("" without one); `folderWritable` whether this
// user may create files in the program's folder.
UpdateRoute updateRouteFor(std::string_view packageType, bool folderWritable);

// The route of the install holding `executable` (update_route_linux.cc).
UpdateRoute installUpdateRoute(const std::filesystem::path& executable);

}  // namespace tb
