#include "core/util/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace quellix {

namespace {

// Shortest decimal digits of |value| with the exponent of the first digit:
// |value| = 0.d1d2d3... * 10^(pointPos).
struct Decimal {
  std::string digits;  // no leading zeros, at least one digit
  int pointPos = 0;    // position of the decimal point relative to the digit string
  bool negative = false;
};

Decimal toDecimal(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  Decimal d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  const size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  for (char c : mantissa)
    if (c != '.') d.digits += c;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  d.pointPos = exponent + 1;
  if (d.digits == "0") d.pointPos = 1;
  return d;
}

}  // namespace

std::string shortestDoubleText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";
  const Decimal d = toDecimal(value);
  std::string out = d.negative ? "-" : "";
  const int exponent = d.pointPos - 1;
  if (exponent >= 21 || exponent < -6) {
    out += d.digits[0];
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    out += std::to_string(std::abs(exponent));
    return out;
  }
  const int n = static_cast<int>(d.digits.size());
  if (d.pointPos <= 0) {
    out += "0." + std::string(static_cast<size_t>(-d.pointPos), '0') + d.digits;
  } else if (d.pointPos >= n) {
    out += d.digits + std::string(static_cast<size_t>(d.pointPos - n), '0') + ".0";
  } else {
    out += d.digits.substr(0, static_cast<size_t>(d.pointPos)) + "." + d.digits.substr(static_cast<size_t>(d.pointPos));
  }
  return out;
}

std::string fixedDoubleText(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (decimals < 0) decimals = 0;
  const Decimal d = toDecimal(value);
  // Integer digits followed by fraction digits, as one digit string with `intDigits` before the point.
  std::string all;
  int intDigits = d.pointPos;
  if (intDigits <= 0) {
    all = std::string(static_cast<size_t>(1 - intDigits), '0') + d.digits;
    intDigits = 1;
  } else {
    all = d.digits;
    if (static_cast<int>(all.size()) < intDigits) all.append(static_cast<size_t>(intDigits - static_cast<int>(all.size())), '0');
  }
  const size_t keep = static_cast<size_t>(intDigits + decimals);
  if (all.size() < keep) all.append(keep - all.size(), '0');
  bool roundUp = all.size() > keep && all[keep] >= '5';
  all.resize(keep);
  if (roundUp) {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && all[static_cast<size_t>(i)] == '9') all[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++all[static_cast<size_t>(i)];
    } else {
      all.insert(all.begin(), '1');
      ++intDigits;
    }
  }
  std::string out = all.substr(0, static_cast<size_t>(intDigits));
  if (decimals > 0) out += "." + all.substr(static_cast<size_t>(intDigits));
  const bool allZero = out.find_first_not_of("0.") == std::string::npos;
  if (d.negative && !allZero) out.insert(out.begin(), '-');
  return out;
}

double roundHalfAwayFromZero(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const std::string text = fixedDoubleText(value, decimals);
  double out = 0;
  std::from_chars(text.data(), text.data() + text.size(), out);
  return out;
}

}  // namespace quellix
