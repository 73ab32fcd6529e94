#pragma once

#include "app/theme/theme_data.h"
#include "app/theme/theme_mode.h"

namespace quellix::app {

// The program's two looks: near-black on white, and white on near-black.
class AppTheme {
 public:
  static ThemeData lightTheme();
  static ThemeData darkTheme();
  // The look a mode shows; "system" follows the desktop's preference.
  static ThemeData forMode(ThemeMode mode, bool systemPrefersDark);
};

}  // namespace quellix::app
