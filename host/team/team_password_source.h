#pragma once
// Which password the team connection offers: the desktop keyring's entry for the server and
// role when it has one, else libpq's password file (checked for mode 0600 when connecting).
// A keyring that cannot be asked (none on this desktop, say) leaves the file.
// Thread safety: as the keyring's.

#include <filesystem>
#include <string>

#include "team/team_connect.h"
#include "team/team_keyring.h"
#include "team/team_setting.h"

namespace tb {

struct TeamPasswordChoice {
  std::string password;                 // the keyring's; empty when it had none
  std::filesystem::path passwordFile;   // used when password is empty
  std::string keyringFailure;           // why the keyring could not be asked; empty when it answered
};

TeamPasswordChoice chooseTeamPassword(const TeamSetting& setting, TeamKeyring& keyring,
                                      const std::filesystem::path& passwordFile);

// Puts the choice into the connection options.
void applyTeamPassword(const TeamPasswordChoice& choice, TeamConnectOptions& options);

}  // namespace tb
