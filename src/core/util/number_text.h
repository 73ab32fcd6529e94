#pragma once

#include <string>

namespace quellix {

// The shortest text that reads back as the same double, always with a fractional part
// or an exponent: 12.0, 0.125, 1e+21, 1e-7, NaN, Infinity, -Infinity.
std::string shortestDoubleText(double value);

// Exactly `decimals` fraction digits, rounded half away from zero on the value's shortest
// decimal form, so 2.675 gives "2.68" even though its binary value lies just below.
std::string fixedDoubleText(double value, int decimals);

// The same rounding as a number.
double roundHalfAwayFromZero(double value, int decimals);

}  // namespace quellix
