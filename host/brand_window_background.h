#pragma once
// Opaque background colour of a document window, by theme.

#include <cstdint>
#include <string_view>

namespace tb {

struct RgbaColour {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 0;
};

// An unknown theme id gets the "graphite-green" colour.
RgbaColour documentWindowBackground(std::string_view themeId);

}  // namespace tb
