#pragma once

#include <QString>

#include "app/theme/theme_data.h"

namespace quellix::app {

// The style sheet that draws a check box's box as the theme's on/off switch (the track of the
// settings rows' switches, with its knob), for the switch rows that are check boxes underneath.
QString switchIndicatorSheet(const ThemeData& theme);

}  // namespace quellix::app
