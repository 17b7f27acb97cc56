/*
 * Gets the shortest round-trip digits from std::to_chars in scientific form, splits them into
 * sign, digits and exponent, and lays them out again as plain or exponent notation. Only the
 * layout depends on the caller's limits; the digits stay the same.
 */
#include "support/real_text.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tb {

std::string formatShortestReal(double d, int lowExponent, int highExponent, int minExponentDigits) {
  std::array<char, 64> buf;
  auto result =
      std::to_chars(buf.data(), buf.data() + buf.size(), d, std::chars_format::scientific);
  // to_chars writes no terminating NUL, so the length comes from the returned pointer.
  std::string_view sci(buf.data(), static_cast<std::size_t>(result.ptr - buf.data()));
  std::string out;
  if (sci.front() == '-') {
    out = "-";
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  std::string digits;
  for (char ch : sci.substr(0, e)) {
    if (ch != '.') digits += ch;
  }
  std::string_view exponentText = sci.substr(e + 1);
  // from_chars does not accept a leading plus and would leave the exponent at 0.
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  if (exponent < lowExponent || exponent >= highExponent) {
    out += digits[0];
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    std::string magnitude = std::to_string(std::abs(exponent));
    if (static_cast<int>(magnitude.size()) < minExponentDigits) {
      out.append(static_cast<std::size_t>(minExponentDigits) - magnitude.size(), '0');
    }
    out += magnitude;
  } else if (exponent < 0) {
    // 1.2e-4 has digits "12" and exponent -4, so three zeros follow the point: 0.00012.
    out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    // The count of digits before the point. For 1.2e+3 it is 4, so "12" is padded to 1200; for
    // 1.25e+1 it is 2, so "125" splits into 12.5. Zero has digit "0" and exponent 0 and comes out
    // as "0".
    auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
      out += digits + std::string(integerDigits - digits.size(), '0');
    } else {
      out += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
  }
  return out;
}

}  // namespace tb
