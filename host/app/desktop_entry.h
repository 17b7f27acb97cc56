#pragma once
// What makes the program a desktop application of its brand: one id shared by the package,
// the desktop entry, the icon and the window class, the desktop entry itself (menu and
// log-in start), the AppStream metainfo and the icon. Each tenant gets its own id, so two
// brands installed side by side never share an entry.
// Thread safety: pure functions.

#include <string>
#include <string_view>
#include <vector>

#include "config/brand.h"

namespace tb {

struct DesktopIdentity {
  std::string appId;        // "tarnwick-box", "tarnwick-box-<tenant>" for other tenants
  std::string componentId;  // AppStream id: "com.tarnwickbox.TarnwickBox[.<tenant>]"
  std::string nameEn;       // the English name as a menu shows it (not all in capitals)
};

DesktopIdentity desktopIdentity(const BrandConfig& brand);

// "ACME BOX" → "Acme Box"; a name with any lower-case letter is kept as it is.
std::string menuNameEn(std::string_view nameEn);

// The Exec value for `command` (program first), quoted and escaped as desktop entries want.
std::string desktopExecValue(const std::vector<std::string>& command);

enum class DesktopEntryKind { menu, autostart };

// The whole desktop entry. `command` is what Exec starts: the launcher's name for the menu,
// the running program's absolute path for the log-in entry.
std::string desktopEntryText(const BrandConfig& brand, const std::vector<std::string>& command,
                             DesktopEntryKind kind);

// The AppStream metainfo of the brand's program at `version`.
std::string metainfoText(const BrandConfig& brand, std::string_view version);

// A square scalable icon: the brand's short mark on its theme's window colour.
std::string brandIconSvg(const BrandConfig& brand);

// Text made safe inside XML character data and attribute values.
std::string xmlEscape(std::string_view text);

}  // namespace tb
