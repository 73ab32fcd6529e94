#pragma once

// Reading what a display shows: the pixels of the screen, read back from the display server, so
// that only what was really drawn there counts (a widget's own grab() paints it whatever the
// window shows).

#include <QColor>
#include <QImage>
#include <QRect>

class QWidget;

namespace quellix::app {

// The whole screen `widget` is on, as the display server shows it.
QImage shownOnScreen(const QWidget& widget);

// Where `widget` is, in the screen's coordinates.
QRect rectOnScreen(const QWidget* widget);

// How many pixels of `area` are ink of `colour`: nearer to it than to the area's ground (its most
// common colour). A small text or icon is drawn smoothed, most of its pixels a blend of the ink
// and the ground; a blank area has none.
int inkPixels(const QImage& screen, const QRect& area, QColor colour);

}  // namespace quellix::app
