/*
 * Reads the text of an autostart entry line by line and decides whether it still asks to be
 * started.
 */
#include "app/launch_at_startup.h"

#include "support/text_trim.h"

namespace tb {

bool autostartEntryActive(std::string_view text) {
  bool inMainGroup = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = trimSpace(text.substr(0, end));
    // The last line may lack a line break; the remainder then becomes empty, which ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.starts_with('[')) {
      // Keys count only within this group, so a Hidden=true in an action group does not switch the
      // entry off.
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = trimSpace(line.substr(0, equals));
    const std::string_view value = trimSpace(line.substr(equals + 1));
    if (key == "Hidden" && value == "true") return false;
    if (key == "X-GNOME-Autostart-enabled" && value == "false") return false;
  }
  return true;
}

}  // namespace tb
