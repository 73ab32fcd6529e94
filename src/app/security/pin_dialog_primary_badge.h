#pragma once

#include <QString>
#include <cstdint>

class QLabel;

namespace quellix::app {

struct ThemeData;

// The pill under a PIN dialog's name: the text in `colour` on the same colour at 10 %.
QLabel* pinDialogBadge(const QString& text, uint32_t colour);
// The badge in the theme's primary colour ("Confirm Identity", "Set Up PIN").
QLabel* pinDialogPrimaryBadge(const ThemeData& theme, const QString& text);

}  // namespace quellix::app
