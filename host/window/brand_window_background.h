#pragma once
// Opaque background colour of a document window, by theme.

#include <string_view>

#include "framework/colour.h"

namespace tb {

using RgbaColour = framework::Colour;

// An unknown theme id gets the "graphite-green" colour.
RgbaColour documentWindowBackground(std::string_view themeId);

}  // namespace tb
