#pragma once

#include <QString>

class QWidget;

namespace quellix::app {

// Gives `widget` a style sheet of its own. A widget that has not been shown yet takes it when it
// is first polished. Qt polishes a widget that has a sheet of its own again, with everything
// under it, every time the widget or one of its parents is put into a new parent; the screens
// assemble their pages from parts built apart (a field into a row, the row into a card, the card
// into the page), so a sheet set at once was applied once per level, and a large form spent most
// of its opening in styling. Set this way, each sheet is applied when the page is first shown.
void setWidgetStyleSheet(QWidget* widget, const QString& sheet);

// The sheet last given to `widget` by setWidgetStyleSheet, applied or still waiting to be.
QString widgetStyleSheet(const QWidget* widget);

}  // namespace quellix::app
