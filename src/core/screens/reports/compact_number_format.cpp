#include "core/screens/reports/compact_number_format.h"

#include <cmath>
#include <cstdio>

namespace quellix {

namespace {

// Half away from zero, as people round, not the C library's half to even.
std::string fixedOfCompactFigure(double value, int decimals) {
  const double scale = decimals == 0 ? 1.0 : 10.0;
  double rounded = std::round(value * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  return text;
}

}  // namespace

std::string CompactNumberFormat::format() const {
  if (value_ >= 1'000'000) return fixedOfCompactFigure(value_ / 1'000'000, 1) + "M";
  if (value_ >= 1'000) return fixedOfCompactFigure(value_ / 1'000, 1) + "K";
  return fixedOfCompactFigure(value_, 0);
}

}  // namespace quellix
