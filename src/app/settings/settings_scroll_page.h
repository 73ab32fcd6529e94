#pragma once

#include <QMargins>

class QVBoxLayout;
class QWidget;

namespace quellix::app {

// The frameless scroll area a settings page scrolls in, holding `page`.
QWidget* settingsScrollArea(QWidget* page);

// Fills `screen` with a scroll area and returns the column of the page inside it, with `padding`
// around it.
QVBoxLayout* settingsScrollColumn(QWidget* screen, const QMargins& padding);

}  // namespace quellix::app
