/*
 * Builds the default type scale in one family: a lambda fills in size, weight and optional colour,
 * and the fallback families stay empty.
 */
#include "app/theme/text_theme.h"

namespace quellix::app {

TextTheme TextTheme::standard(const std::string& family, Argb textColor) {
  const auto style = [&](double size, std::optional<int> weight, bool coloured) {
    TextStyle result;
    result.family = family;
    result.size = size;
    result.weight = weight;
    // Otherwise the colour stays empty, as in the headline, title and label styles, which is
    // distinct from any real colour value.
    if (coloured) result.color = textColor;
    return result;
  };
  TextTheme theme;
  // ThemeStyle::font takes these sizes as whole pixels, so 57 gives a 57-pixel font.
  theme.displayLarge = style(57, 400, true);
  theme.displayMedium = style(45, 400, true);
  theme.displaySmall = style(36, 400, true);
  theme.headlineLarge = style(32, 400, false);
  theme.headlineMedium = style(28, 400, false);
  theme.headlineSmall = style(24, 400, false);
  theme.titleLarge = style(22, 400, false);
  theme.titleMedium = style(16, 500, false);
  theme.titleSmall = style(14, 500, false);
  theme.bodyLarge = style(16, 400, true);
  theme.bodyMedium = style(14, 400, true);
  theme.bodySmall = style(12, 400, true);
  theme.labelLarge = style(14, 500, false);
  theme.labelMedium = style(12, 500, false);
  theme.labelSmall = style(11, 500, false);
  return theme;
}

}  // namespace quellix::app
