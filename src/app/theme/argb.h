#pragma once

#include <cmath>
#include <cstdint>

namespace quellix::app {

// A colour as 32-bit ARGB (0xAARRGGBB), the form the theme's tables are written in.
using Argb = uint32_t;

inline constexpr Argb kWhite = 0xFFFFFFFF;
inline constexpr Argb kBlack = 0xFF000000;
inline constexpr Argb kGrey = 0xFF9E9E9E;
inline constexpr Argb kTransparent = 0x00000000;

// Each channel moved linearly from `a` towards `b`; t outside [0, 1] extrapolates and is clamped
// per channel, so an overshooting animation curve never wraps a channel round.
inline Argb lerpArgb(Argb a, Argb b, double t) {
  Argb result = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    const double from = static_cast<double>((a >> shift) & 0xFFu);
    const double to = static_cast<double>((b >> shift) & 0xFFu);
    double channel = std::round(from + (to - from) * t);
    if (channel < 0) channel = 0;
    if (channel > 255) channel = 255;
    result |= static_cast<Argb>(channel) << shift;
  }
  return result;
}

// The same colour with its alpha replaced by `opacity` (0 to 1) of full.
inline Argb withOpacity(Argb colour, double opacity) {
  const auto alpha = static_cast<Argb>(std::lround(std::fmin(std::fmax(opacity, 0.0), 1.0) * 255.0));
  return (colour & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace quellix::app
