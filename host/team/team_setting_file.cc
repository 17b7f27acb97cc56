/*
 * Picks the path of the team setting and loads it. teamSettingSource records whether the path came
 * from the flag, and loadTeamSetting uses that to tell desk mode from an error.
 */
#include "team/team_setting_file.h"

#include "support/errors.h"
#include "support/files.h"

namespace tb {

TeamSettingSource teamSettingSource(const std::optional<std::string>& flagValue,
                                    const std::filesystem::path& tenantDataFolder) {
  if (flagValue) return {*flagValue, true};
  return {tenantDataFolder / kTeamSettingFileName, false};
}

Result<std::optional<TeamSetting>> loadTeamSetting(const TeamSettingSource& source) {
  if (source.path.empty()) return Error{"team setting path is empty"};
  bool missing = false;
  auto text = readFile(source.path, &missing);
  // Only a missing default file means desk mode; a missing named file, or another read failure, is
  // reported below.
  if (!text.ok() && missing && !source.named) return std::optional<TeamSetting>();
  if (!text.ok()) return errorf("read team setting: %w", text.error());
  auto setting = parseTeamSetting(text.value());
  if (!setting.ok()) return setting.error();
  return std::optional<TeamSetting>(std::move(setting).value());
}

}  // namespace tb
