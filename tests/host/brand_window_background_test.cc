/*
 * Pins the window background of each theme id, and that a name not matched exactly, letter case
 * included, falls back to the colour of graphite-green.
 */
#include "window/brand_window_background.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tb {
namespace {

// With channels of 0 to 255 the longest text is 11 characters plus the terminator, which fits.
std::string hex(RgbaColour c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x/%d", c.red, c.green, c.blue, c.alpha);
  return text;
}

TEST(DocumentWindowBackground, OpaqueColourPerTheme) {
  struct Case {
    const char* theme;
    const char* colour;
  };
  const Case cases[] = {
      {"obsidian-cyan", "#070d12/255"}, {"graphite-green", "#090e10/255"},
      {"bright-blue", "#f3f7fb/255"},   {"black-gold", "#090908/255"},
      {"silver-red", "#f6f7f8/255"},    {"ocean-teal", "#071214/255"},
      {"dark", "#090e10/255"},          {"", "#090e10/255"},
      {"Bright-Blue", "#090e10/255"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(documentWindowBackground(c.theme)), c.colour) << c.theme;
}

}  // namespace
}  // namespace tb
