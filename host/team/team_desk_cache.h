#pragma once
// The folder on this desk for copies of a team's asset files and their thumbnails: inside the
// tenant's data folder (never part of a backup), one per server, database and role, so that
// two teams, or two roles on one server, never share copies. Not created here.
// Thread safety: pure function.

#include <filesystem>
#include <string_view>

#include "team/team_setting.h"

namespace tb {

inline constexpr std::string_view kTeamCacheFolderName = "team-cache";

// <tenant data folder>/team-cache/<16 hexadecimal digits of a hash of host, port, dbname and
// user>.
std::filesystem::path teamDeskCacheFolder(const std::filesystem::path& tenantDataFolder, const TeamSetting& setting);

}  // namespace tb
