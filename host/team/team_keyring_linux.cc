#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>

#include "support/errors.h"
#include "team/team_keyring.h"

namespace tb {

namespace {

// Entries other tools stored carry no schema name, so the name is not matched.
const SecretSchema* teamSchema() {
  static const SecretSchema schema = [] {
    SecretSchema made{};
    made.name = kTeamKeyringSchema.data();
    made.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    const char* names[] = {"host", "port", "dbname", "user"};
    for (int i = 0; i < 4; ++i) made.attributes[i] = {names[i], SECRET_SCHEMA_ATTRIBUTE_STRING};
    return made;
  }();
  return &schema;
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Where GDBus would find a session bus: its address, the runtime folder's socket, or an X
// display to start one for. Without any (a server, a service) there is no keyring to ask.
bool sessionBusMayExist() {
  if (isSet("DBUS_SESSION_BUS_ADDRESS") || isSet("DISPLAY")) return true;
  if (!isSet("XDG_RUNTIME_DIR")) return false;
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(std::getenv("XDG_RUNTIME_DIR")) / "bus", error);
}

class DesktopTeamKeyring final : public TeamKeyring {
 public:
  Result<std::optional<std::string>> lookUpPassword(const TeamSetting& setting) override {
    if (!sessionBusMayExist()) return std::optional<std::string>();
    const std::string port = std::to_string(setting.port);
    GError* error = nullptr;
    gchar* password = secret_password_lookup_sync(teamSchema(), nullptr, &error, "host", setting.host.c_str(),
                                                  "port", port.c_str(), "dbname", setting.dbname.c_str(), "user",
                                                  setting.user.c_str(), nullptr);
    if (error != nullptr) {
      std::string message = error->message != nullptr ? error->message : "unknown failure";
      g_error_free(error);
      return errorf("read team password from the keyring: %s", message);
    }
    if (password == nullptr) return std::optional<std::string>();
    std::string text(password);
    secret_password_free(password);  // wipes it
    return std::optional<std::string>(std::move(text));
  }
};

}  // namespace

std::unique_ptr<TeamKeyring> newDesktopTeamKeyring() { return std::make_unique<DesktopTeamKeyring>(); }

}  // namespace tb
