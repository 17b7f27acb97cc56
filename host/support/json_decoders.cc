/*
 * Turns JSON values into the C++ types of operation arguments. The type of `out` selects the
 * decoder, which tests the JSON type before reading, so a mismatch yields false, not a library
 * exception.
 */
#include "support/json_decoders.h"

#include <limits>

namespace tb {

bool decodeArgument(const Json& in, std::string& out) {
  if (!in.is_string()) return false;
  out = in.get<std::string>();
  return true;
}

bool decodeArgument(const Json& in, std::int64_t& out) {
  if (in.is_number_integer()) {
    // is_number_integer also holds for unsigned values; without this test 9223372036854775808
    // would turn negative in the conversion below.
    if (in.is_number_unsigned() &&
        in.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return false;
    }
    out = in.get<std::int64_t>();
    return true;
  }
  // JavaScript has one number type: 3.0 arrives as 3, but 2.5 is not an integer.
  if (in.is_number_float()) {
    double d = in.get<double>();
    // The range is tested first because casting an out-of-range double is undefined; NaN fails the
    // comparisons as well.
    if (d >= -9.2e18 && d <= 9.2e18 && static_cast<double>(static_cast<std::int64_t>(d)) == d) {
      out = static_cast<std::int64_t>(d);
      return true;
    }
  }
  return false;
}

bool decodeArgument(const Json& in, double& out) {
  if (!in.is_number()) return false;
  out = in.get<double>();
  return true;
}

bool decodeArgument(const Json& in, bool& out) {
  if (!in.is_boolean()) return false;
  out = in.get<bool>();
  return true;
}

bool decodeArgument(const Json& in, std::vector<std::string>& out) {
  out.clear();
  if (in.is_null()) return true;  // an absent list, as JSON.stringify writes it
  if (!in.is_array()) return false;
  for (const auto& item : in) {
    if (!item.is_string()) return false;
    out.push_back(item.get<std::string>());
  }
  return true;
}

}  // namespace tb
