#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/theme/argb.h"

namespace quellix::app {

struct TextStyle {
  std::string family;
  std::vector<std::string> fallbackFamilies;
  // None reads as regular (400).
  std::optional<int> weight;
  double size = 14;
  std::optional<Argb> color;

  bool operator==(const TextStyle&) const = default;
};

// The fifteen text styles: display, headline, title, body and label, each large, medium, small.
struct TextTheme {
  TextStyle displayLarge, displayMedium, displaySmall;
  TextStyle headlineLarge, headlineMedium, headlineSmall;
  TextStyle titleLarge, titleMedium, titleSmall;
  TextStyle bodyLarge, bodyMedium, bodySmall;
  TextStyle labelLarge, labelMedium, labelSmall;

  std::array<TextStyle*, 15> styles() {
    return {&displayLarge, &displayMedium, &displaySmall, &headlineLarge, &headlineMedium,
            &headlineSmall, &titleLarge,   &titleMedium,  &titleSmall,    &bodyLarge,
            &bodyMedium,   &bodySmall,    &labelLarge,   &labelMedium,   &labelSmall};
  }
  std::array<const TextStyle*, 15> styles() const {
    return {&displayLarge, &displayMedium, &displaySmall, &headlineLarge, &headlineMedium,
            &headlineSmall, &titleLarge,   &titleMedium,  &titleSmall,    &bodyLarge,
            &bodyMedium,   &bodySmall,    &labelLarge,   &labelMedium,   &labelSmall};
  }

  // The toolkit's type scale in `family`, with the body and display styles in `textColor`.
  static TextTheme standard(const std::string& family, Argb textColor);

  bool operator==(const TextTheme&) const = default;
};

}  // namespace quellix::app
