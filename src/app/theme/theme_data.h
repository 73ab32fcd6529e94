#pragma once

#include "app/theme/color_scheme.h"
#include "app/theme/custom_colors.h"
#include "app/theme/text_theme.h"

namespace quellix::app {

// One complete look: the colour roles, the page and divider colours, the signal colours and the
// text styles. The style sheet and palette of the widgets are built from it.
struct ThemeData {
  ColorScheme colors;
  Argb scaffoldBackground = 0;
  Argb divider = 0;
  CustomColors customColors;
  TextTheme textTheme;

  bool isDark() const { return colors.brightness == Brightness::dark; }
};

}  // namespace quellix::app
