#pragma once

#include <QFont>

#include "app/theme/theme_data.h"

class QLabel;

namespace quellix::app {

// The body font of the dashboard's painted rows at a size and weight.
QFont dashboardFont(const ThemeData& theme, double size, int weight);

// The centred "Error: …" line a dashboard list shows when its data failed (plain text).
QLabel* dashboardErrorLabel(const ThemeData& theme);

}  // namespace quellix::app
