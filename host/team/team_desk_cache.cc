#include "team/team_desk_cache.h"

#include <string>

#include "support/crypto.h"

namespace tb {

std::filesystem::path teamDeskCacheFolder(const std::filesystem::path& tenantDataFolder, const TeamSetting& setting) {
  // Each part with its length first, so that no two settings join to the same text.
  std::string key;
  for (const std::string& part : {setting.host, std::to_string(setting.port), setting.dbname, setting.user}) {
    key += std::to_string(part.size()) + ':' + part;
  }
  return tenantDataFolder / std::string(kTeamCacheFolderName) / sha256Hex(key).substr(0, 16);
}

}  // namespace tb
