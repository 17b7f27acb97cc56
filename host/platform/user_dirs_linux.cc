// Linux counterparts of the Windows per-user folders:
//   roaming AppData (configuration) → $XDG_CONFIG_HOME or ~/.config
//   local AppData (cache)           → $XDG_CACHE_HOME or ~/.cache
//   temporary folder                → $TMPDIR or /tmp
//   the framework's own web view profile → $XDG_DATA_HOME or ~/.local/share
#include "platform/user_dirs.h"

#include <cstdlib>
#include <string>

namespace tb {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// $variable when set (it must be absolute), otherwise $HOME + homeSuffix.
Result<std::filesystem::path> xdgDirectory(const std::string& variable, const char* homeSuffix) {
  std::string directory = environment(variable.c_str());
  if (directory.empty()) {
    std::string home = environment("HOME");
    if (home.empty()) {
      return Error{"neither $" + variable + " nor $HOME are defined"};
    }
    return std::filesystem::path(home + homeSuffix);
  }
  if (directory.front() != '/') return Error{"path in $" + variable + " is relative"};
  return std::filesystem::path(directory);
}

}  // namespace

Result<std::filesystem::path> userConfigDir() { return xdgDirectory("XDG_CONFIG_HOME", "/.config"); }

Result<std::filesystem::path> userDataDir() {
  return xdgDirectory("XDG_DATA_HOME", "/.local/share");
}

std::filesystem::path userCacheDir() {
  auto directory = xdgDirectory("XDG_CACHE_HOME", "/.cache");
  return directory.ok() ? directory.value() : tempDir();
}

std::filesystem::path tempDir() {
  std::string directory = environment("TMPDIR");
  return directory.empty() ? std::filesystem::path("/tmp") : std::filesystem::path(directory);
}

}  // namespace tb
