/*
 * Derives a language's text styles by copying the base theme and overwriting family, fallbacks and
 * weight; sizes and colours carry over.
 */
#include "app/theme/locale_text_theme.h"

namespace quellix::app {

int atLeastMedium(std::optional<int> weight) {
  const int value = weight.value_or(400);
  return value < 500 ? 500 : value;
}

TextTheme buildLocaleTextTheme(const std::string& languageCode, const TextTheme& base) {
  std::string family;
  if (languageCode == "ne" || languageCode == "hi") {
    family = kDevanagariFamily;
  } else if (languageCode == "bn") {
    family = kBengaliFamily;
  } else {
    return base;
  }
  TextTheme result = base;
  for (TextStyle* style : result.styles()) {
    style->family = family;
    // The chosen family is listed here again; ThemeStyle::font drops the repeated name.
    style->fallbackFamilies = {kDevanagariFamily, kBengaliFamily};
    style->weight = atLeastMedium(style->weight);
  }
  return result;
}

}  // namespace quellix::app
