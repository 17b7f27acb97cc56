// Asks the desktop keyring for team passwords, as the program does at start: for each group
// of arguments HOST PORT DBNAME USER one line, "found:<password>", "none" or "error:<message>".
// Runs in a session bus of its own, so that the test's process never holds one.
#include <iostream>
#include <string>

#include "team/team_keyring.h"

int main(int argc, char** argv) {
  auto keyring = tb::newDesktopTeamKeyring();
  for (int at = 1; at + 3 < argc; at += 4) {
    tb::TeamSetting setting;
    setting.host = argv[at];
    setting.port = std::stoi(argv[at + 1]);
    setting.dbname = argv[at + 2];
    setting.user = argv[at + 3];
    auto password = keyring->lookUpPassword(setting);
    if (!password.ok()) {
      std::cout << "error:" << password.error().message << '\n';
    } else if (!password->has_value()) {
      std::cout << "none\n";
    } else {
      std::cout << "found:" << **password << '\n';
    }
  }
  return 0;
}
