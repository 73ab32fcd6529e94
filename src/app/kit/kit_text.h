#pragma once

#include <QLabel>
#include <optional>

#include "app/theme/theme_data.h"

namespace quellix::app {

// Gives a label one of the theme's text styles, a weight and a colour; the kit's widgets share this.
void applyKitText(QLabel* label, const TextStyle& style, std::optional<int> weight, Argb colour);

// Colours a label's text in every state (enabled, disabled, inactive window).
void setKitTextColour(QLabel* label, Argb colour);

// A wrapped, centred message in the body style of the panels (empty, error, loading).
QLabel* centredPanelMessage(const ThemeData& theme, const QString& message);

}  // namespace quellix::app
