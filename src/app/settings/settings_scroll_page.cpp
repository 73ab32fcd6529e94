/*
 * Builds the scrolling frame of a settings page: the screen holds a scroll area, which holds the
 * page whose column the caller fills.
 */
#include "app/settings/settings_scroll_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace quellix::app {

QWidget* settingsScrollArea(QWidget* page) {
  auto* scroll = new QScrollArea;
  // Lets the page follow the width of the viewport instead of keeping its own size.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(page);
  return scroll;
}

QVBoxLayout* settingsScrollColumn(QWidget* screen, const QMargins& padding) {
  auto* outer = new QVBoxLayout(screen);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(padding);
  outer->addWidget(settingsScrollArea(page));
  return column;
}

}  // namespace quellix::app
