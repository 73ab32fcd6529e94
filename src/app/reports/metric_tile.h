#pragma once

#include <QString>

#include "app/theme/theme_data.h"

class QLabel;
class QWidget;

namespace quellix::app {

// A figure tile of the analytics cards: a small title with an icon badge in the accent colour,
// and below it the value, large and bold. `valueLabel` receives the value's label.
QWidget* metricTile(const ThemeData& theme, const QString& title, const QString& value, const QString& icon, Argb accent,
                    QLabel** valueLabel = nullptr);

}  // namespace quellix::app
