#pragma once

#include <optional>

#include "app/theme/argb.h"

namespace quellix::app {

enum class Brightness { light, dark };

// The colour roles of one theme. An empty role keeps the toolkit's own value for it.
struct ColorScheme {
  Brightness brightness = Brightness::light;
  Argb primary = 0;
  Argb onPrimary = 0;
  Argb primaryContainer = 0;
  Argb onPrimaryContainer = 0;
  Argb secondary = 0;
  Argb onSecondary = 0;
  Argb secondaryContainer = 0;
  Argb onSecondaryContainer = 0;
  Argb tertiary = 0;
  std::optional<Argb> onTertiary;
  Argb error = 0;
  Argb onError = 0;
  Argb surface = 0;
  Argb onSurface = 0;
  Argb surfaceContainer = 0;
  std::optional<Argb> surfaceContainerHighest;
  Argb onSurfaceVariant = 0;
  std::optional<Argb> outline;
  Argb surfaceTint = kTransparent;
  Argb background = 0;
  Argb onBackground = 0;

  bool operator==(const ColorScheme&) const = default;
};

}  // namespace quellix::app
