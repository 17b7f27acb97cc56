#include "team/team_password_source.h"

namespace tb {

TeamPasswordChoice chooseTeamPassword(const TeamSetting& setting, TeamKeyring& keyring,
                                      const std::filesystem::path& passwordFile) {
  TeamPasswordChoice choice;
  auto saved = keyring.lookUpPassword(setting);
  if (!saved.ok()) {
    choice.keyringFailure = saved.error().message;
  } else if (saved->has_value() && !(*saved)->empty()) {
    choice.password = **saved;
    return choice;
  }
  choice.passwordFile = passwordFile;
  return choice;
}

void applyTeamPassword(const TeamPasswordChoice& choice, TeamConnectOptions& options) {
  options.password = choice.password;
  // With the keyring's password the file is not read, so its mode does not matter then.
  options.passwordFile = choice.password.empty() ? choice.passwordFile : std::filesystem::path();
}

}  // namespace tb
