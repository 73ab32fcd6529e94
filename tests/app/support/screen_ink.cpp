/*
 * Grabs the screen, locates a widget on it and counts an area's ink pixels by colour distance.
 */
#include "screen_ink.h"

#include <QHash>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

namespace quellix::app {

namespace {

int distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

}  // namespace

QImage shownOnScreen(const QWidget& widget) { return widget.screen()->grabWindow(0).toImage(); }

QRect rectOnScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

int inkPixels(const QImage& screen, const QRect& area, QColor colour) {
  // Keeps pixel() inside the image; an area wholly off the screen counts 0.
  const QRect inside = area.intersected(screen.rect());
  QHash<QRgb, int> seen;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++seen[screen.pixel(x, y)];
  }
  QRgb ground = 0;
  int most = 0;
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      ground = it.key();
    }
  }
  int count = 0;
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    // For black ink on white, grey 100 counts (300 from black, 465 from white), grey 128 does not
    // (384 against 381). Ties go to the ground, so ink of the ground's own colour counts 0.
    if (distance(QColor(it.key()), colour) < distance(QColor(it.key()), QColor(ground))) count += it.value();
  }
  return count;
}

}  // namespace quellix::app
