#pragma once
// The desktop keyring as the place of the team server's password: one entry per server and
// role, found by the attributes host, port, dbname and user (the setting's values; port as
// decimal text). Entries of schema kTeamKeyringSchema, and entries other tools stored with the
// same four attributes (`secret-tool store ... host H port P dbname D user U`), both count.
// Thread safety: lookUpPassword may be called from any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"
#include "team/team_setting.h"

namespace tb {

inline constexpr std::string_view kTeamKeyringSchema = "com.tarnwickbox.TeamServer";

class TeamKeyring {
 public:
  virtual ~TeamKeyring() = default;
  // The saved password of `setting`'s server and role; nullopt when the keyring holds none.
  // Error when there is no keyring service on this desktop or it could not be asked.
  virtual Result<std::optional<std::string>> lookUpPassword(const TeamSetting& setting) = 0;
};

// The desktop's Secret Service (GNOME Keyring, KWallet, KeePassXC) on the session bus. May
// wait for the user to unlock the keyring.
std::unique_ptr<TeamKeyring> newDesktopTeamKeyring();

}  // namespace tb
