/*
 * Builds the light and dark looks as complete ThemeData values and picks one by mode. Each call
 * returns a fresh copy, so changing a returned theme does not affect later ones. Both builders
 * have to set the same roles: a plain colour left out would keep ColorScheme's default of 0, which
 * is fully transparent.
 */
#include "app/theme/app_theme.h"

namespace quellix::app {

namespace {
constexpr const char* kTypeface = "Inter";
}

ThemeData AppTheme::lightTheme() {
  ThemeData theme;
  ColorScheme& c = theme.colors;
  c.brightness = Brightness::light;
  c.primary = 0xFF111827;
  c.onPrimary = kWhite;
  c.primaryContainer = 0xFFF3F4F6;
  c.onPrimaryContainer = 0xFF111827;
  c.secondary = 0xFF4B5563;
  c.onSecondary = kWhite;
  c.secondaryContainer = 0xFFF3F4F6;
  c.onSecondaryContainer = 0xFF111827;
  c.tertiary = 0xFF3B82F6;
  c.onTertiary = kWhite;
  c.error = 0xFFEF4444;
  c.onError = kWhite;
  c.surface = kWhite;
  c.onSurface = 0xFF111827;
  c.surfaceContainer = 0xFFF3F4F6;
  c.surfaceContainerHighest = 0xFFF3F4F6;
  c.onSurfaceVariant = 0xFF4B5563;
  c.outline = 0xFFE5E7EB;
  c.surfaceTint = kTransparent;
  c.background = kWhite;
  c.onBackground = kBlack;
  theme.scaffoldBackground = 0xFFF9FAFB;
  theme.divider = 0xFFE5E7EB;
  theme.customColors = CustomColors::light();
  theme.textTheme = TextTheme::standard(kTypeface, 0xFF111827);
  return theme;
}

ThemeData AppTheme::darkTheme() {
  ThemeData theme;
  ColorScheme& c = theme.colors;
  c.brightness = Brightness::dark;
  c.primary = kWhite;
  c.onPrimary = 0xFF0A0A0A;
  c.primaryContainer = 0xFF262626;
  c.onPrimaryContainer = kWhite;
  c.secondary = 0xFFA3A3A3;
  c.onSecondary = kBlack;
  c.secondaryContainer = 0xFF262626;
  c.onSecondaryContainer = kWhite;
  c.tertiary = 0xFF737373;
  // This role, surfaceContainerHighest and outline are empty only in the dark look. Code reading
  // them must handle the missing value, even though the light look always has one.
  c.onTertiary = std::nullopt;
  c.error = 0xFFF87171;
  c.onError = 0xFF171717;
  c.surface = 0xFF171717;
  c.onSurface = kWhite;
  c.surfaceContainer = 0xFF262626;
  c.surfaceContainerHighest = std::nullopt;
  c.onSurfaceVariant = kGrey;
  c.outline = std::nullopt;
  c.surfaceTint = kTransparent;
  c.background = 0xFF121212;
  c.onBackground = kWhite;
  theme.scaffoldBackground = 0xFF0A0A0A;
  theme.divider = 0xFF333333;
  theme.customColors = CustomColors::dark();
  theme.textTheme = TextTheme::standard(kTypeface, kWhite);
  return theme;
}

// The desktop's preference counts only in system mode: light with systemPrefersDark true stays
// light, while system with true gives dark.
ThemeData AppTheme::forMode(ThemeMode mode, bool systemPrefersDark) {
  const bool dark = mode == ThemeMode::dark || (mode == ThemeMode::system && systemPrefersDark);
  return dark ? darkTheme() : lightTheme();
}

}  // namespace quellix::app
