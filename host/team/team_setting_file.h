#pragma once
// Where a tenant's team setting comes from and reading it: the file named by "--team=" wins
// over "team.json" in the tenant data folder; with neither the program works alone on its
// own files (desk mode).
// Thread safety: plain file reads.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"
#include "team/team_setting.h"

namespace tb {

inline constexpr std::string_view kTeamSettingFileName = "team.json";

struct TeamSettingSource {
  std::filesystem::path path;
  bool named = false;  // named on the command line, so it must exist
};

// `flagValue`: the value of "--team=" when the flag was given.
TeamSettingSource teamSettingSource(const std::optional<std::string>& flagValue,
                                    const std::filesystem::path& tenantDataFolder);

// The setting, or nullopt for desk mode (no "team.json" in the tenant folder). A named file
// must exist. Errors: "team setting path is empty", "read team setting: <cause>", and those
// of parseTeamSetting.
Result<std::optional<TeamSetting>> loadTeamSetting(const TeamSettingSource& source);

}  // namespace tb
