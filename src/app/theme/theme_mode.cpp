/*
 * Converts theme modes to their stored names and back; the reverse search calls themeModeName, so
 * both directions share one spelling.
 */
#include "app/theme/theme_mode.h"

namespace quellix::app {

std::string themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::system:
      return "system";
    case ThemeMode::light:
      return "light";
    case ThemeMode::dark:
      return "dark";
  }
  return "light";
}

std::optional<ThemeMode> themeModeFromName(std::string_view name) {
  // A mode left out of this list could be stored but not read back.
  for (ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    if (themeModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

}  // namespace quellix::app
