#pragma once
// Where the records live, chosen once when a window or serve process starts: on the team
// server when a team setting is found ("--team=FILE", else team.json in the tenant data
// folder), otherwise in the desk's own files. A setting that cannot be read or is invalid
// never falls back to the desk, where the team's records would seem to be gone: the error is
// printed, and every store answers it. The windows this process starts are handed the same
// setting file, so that they share its stores.
// Thread safety: runs at start-up, before any operation.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/store_backend.h"
#include "support/result.h"
#include "team/team_keyring.h"
#include "team/team_session.h"

namespace tb {

struct TeamStartupInputs {
  std::optional<std::string> teamFlag;            // the value of "--team=", when given
  std::string tenantCode;
  Result<std::filesystem::path> dataFolder{std::filesystem::path()};  // the tenant's
  TeamKeyring* keyring = nullptr;                 // asked only when a setting is found
  std::filesystem::path passwordFile;             // libpq's format, used when the keyring has none
  std::string programVersion;
};

struct TeamStartup {
  std::filesystem::path settingFile;  // absolute
  // Set when the setting can be used; otherwise `failure` says why not.
  std::optional<TeamSessionConfig> config;
  std::filesystem::path deskCache;
  std::optional<Error> failure;
  std::vector<std::string> consoleLines;  // "Team setting error: …", "Team keyring warning: …"
};

// nullopt: no team setting, the desk's files. Reads the setting file and asks the keyring.
std::optional<TeamStartup> planTeamStartup(const TeamStartupInputs& inputs);

// Puts a planned start into `app`: its stores (on the team server, or failing with the
// setting's error) and the "--team=" argument of every window it starts.
void applyTeamStartup(const TeamStartup& startup, App& app);

}  // namespace tb
