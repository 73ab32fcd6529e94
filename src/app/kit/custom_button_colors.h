#pragma once

#include <optional>

#include "app/kit/button_type.h"
#include "app/theme/theme_data.h"

namespace quellix::app {

// Which colours a button draws with, decided apart from any widget so the rules can be checked directly.
struct CustomButtonColors {
  Argb accent = 0;   // fill of a primary button, outline of a secondary one
  Argb content = 0;  // label, icon and spinner

  static CustomButtonColors resolve(ButtonType type, std::optional<Argb> background, std::optional<Argb> foreground,
                                    bool success, const ThemeData& theme);
};

}  // namespace quellix::app
