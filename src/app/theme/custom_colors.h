#pragma once

#include "app/theme/argb.h"

namespace quellix::app {

// The signal colours the monochrome themes carry beside their colour roles.
struct CustomColors {
  Argb success = 0;
  Argb warning = 0;
  Argb info = 0;
  Argb accentGreen = 0;
  Argb brandBlue = 0;
  Argb accentPurple = 0;

  static CustomColors light() {
    return {0xFF10B981, 0xFFF59E0B, 0xFF3B82F6, 0xFF37D075, 0xFF5170FF, 0xFF8B5CF6};
  }
  static CustomColors dark() {
    return {0xFF34D399, 0xFFFBBF24, 0xFF60A5FA, 0xFF37D075, 0xFF5170FF, 0xFFA78BFA};
  }

  // Every colour moved towards `other`'s; without another set of signal colours, this one.
  CustomColors lerp(const CustomColors* other, double t) const {
    if (!other) return *this;
    return {lerpArgb(success, other->success, t),         lerpArgb(warning, other->warning, t),
            lerpArgb(info, other->info, t),               lerpArgb(accentGreen, other->accentGreen, t),
            lerpArgb(brandBlue, other->brandBlue, t),     lerpArgb(accentPurple, other->accentPurple, t)};
  }

  bool operator==(const CustomColors&) const = default;
};

}  // namespace quellix::app
