#pragma once
// An 8-bit RGBA colour, as window backgrounds are described.

#include <cstdint>

namespace tb::framework {

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};

}  // namespace tb::framework
