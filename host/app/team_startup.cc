/*
 * Turns the start-up inputs into a plan, then puts that plan into the application. Planning ends
 * in one of three ways: nullopt for no team setting, a TeamStartup with a config, or one with a
 * failure made by unusable(). applyTeamStartup chooses the backend by whether config is set, so it
 * must run only on a plan that has a value.
 */
#include "app/team_startup.h"

#include "app/launch_context.h"
#include "support/errors.h"
#include "team/team_desk_cache.h"
#include "team/team_password_source.h"
#include "team/team_setting_file.h"

namespace tb {

namespace {

// An empty path stays empty, because unusable() tests for that; a path that cannot be made
// absolute is returned as given.
std::filesystem::path absoluteOrAsGiven(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path made = path.empty() ? path : std::filesystem::absolute(path, ec);
  return ec ? path : made;
}

// Leaves config unset, which is what makes applyTeamStartup pick the failing backend.
TeamStartup unusable(std::filesystem::path settingFile, const Error& cause) {
  TeamStartup startup;
  startup.settingFile = std::move(settingFile);
  startup.failure = startup.settingFile.empty() ? cause
                                                : errorf("team setting %s: %w", startup.settingFile.string(), cause);
  startup.consoleLines.push_back("Team setting error: " + startup.failure->message);
  return startup;
}

}  // namespace

std::optional<TeamStartup> planTeamStartup(const TeamStartupInputs& inputs) {
  if (!inputs.dataFolder.ok()) {
    // Without the tenant's folder there is no team.json to find, and no room for copies.
    if (!inputs.teamFlag) return std::nullopt;
    return unusable(absoluteOrAsGiven(*inputs.teamFlag), inputs.dataFolder.error());
  }
  TeamSettingSource source = teamSettingSource(inputs.teamFlag, *inputs.dataFolder);
  // Done before loading, so that error texts and the argument for new windows name the same file
  // whatever their working directory.
  source.path = absoluteOrAsGiven(source.path);
  auto loaded = loadTeamSetting(source);
  if (!loaded.ok()) return unusable(source.path, loaded.error());
  // Loading succeeded but found no setting, unlike the error above, which must not fall back to
  // the desk.
  if (!loaded->has_value()) return std::nullopt;

  TeamStartup startup;
  startup.settingFile = source.path;
  TeamSessionConfig config;
  config.setting = **loaded;
  config.connect.statementTimeout = std::chrono::milliseconds(config.setting.statementTimeout);
  config.tenantCode = inputs.tenantCode;
  config.programVersion = inputs.programVersion;
  // The keyring is dereferenced here, so it must not be null once a setting is found; the earlier
  // returns never touch it.
  TeamPasswordChoice password = chooseTeamPassword(config.setting, *inputs.keyring, inputs.passwordFile);
  applyTeamPassword(password, config.connect);
  if (!password.keyringFailure.empty()) {
    startup.consoleLines.push_back("Team keyring warning: " + password.keyringFailure);
  }
  // Reads config.setting, so it has to come before config is moved away.
  startup.deskCache = teamDeskCacheFolder(*inputs.dataFolder, config.setting);
  startup.config = std::move(config);
  return startup;
}

void applyTeamStartup(const TeamStartup& startup, App& app) {
  if (startup.config) {
    app.setStoreBackend(newTeamStoreBackend(*startup.config, startup.deskCache));
  } else {
    app.setStoreBackend(newUnusableTeamStoreBackend(startup.failure.value_or(Error{"team setting unusable"})));
  }
  app.setWindowArguments({teamProcessArg(startup.settingFile.string())});
}

}  // namespace tb
