/*
 * Looks up a theme id by exact, case-sensitive match in a small fixed table and returns its opaque
 * colour, with one entry doubling as the fallback.
 */
#include "window/brand_window_background.h"

#include <array>

namespace tb {

namespace {

struct ThemeBackground {
  std::string_view themeId;
  RgbaColour colour;
};

// Named so that the table entry and the fallback cannot drift apart.
constexpr RgbaColour kGraphiteGreen{9, 14, 16, 255};

constexpr std::array<ThemeBackground, 6> kBackgrounds = {{
    {"obsidian-cyan", {7, 13, 18, 255}},
    {"graphite-green", kGraphiteGreen},
    {"bright-blue", {243, 247, 251, 255}},
    {"black-gold", {9, 9, 8, 255}},
    {"silver-red", {246, 247, 248, 255}},
    {"ocean-teal", {7, 18, 20, 255}},
}};

}  // namespace

RgbaColour documentWindowBackground(std::string_view themeId) {
  for (const ThemeBackground& entry : kBackgrounds) {
    if (entry.themeId == themeId) return entry.colour;
  }
  return kGraphiteGreen;
}

}  // namespace tb
