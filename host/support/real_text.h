#pragma once
// Shortest decimal text of a double: the fewest significant digits that read back to the
// same value. Thread safety: pure functions.

#include <string>

namespace tb {

// Finite values only. Plain notation when lowExponent <= decimal exponent < highExponent,
// otherwise d.ddde±XX with at least `minExponentDigits` exponent digits.
//   %v style:   formatShortestReal(d, -4, 6, 2)   → 1e+06, 123456, 0.0001, 1e-05
//   JSON style: formatShortestReal(d, -6, 21, 1)  → 1e+21, 1e-7, 100000
std::string formatShortestReal(double d, int lowExponent, int highExponent, int minExponentDigits);

}  // namespace tb
