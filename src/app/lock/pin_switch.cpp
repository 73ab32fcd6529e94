/*
 * Paints a rounded track with a round knob from the theme's colours and the state given at
 * construction. Nothing here changes that state, so showing another one takes a new switch.
 */
#include "app/lock/pin_switch.h"

#include <QPainter>

#include "app/theme/theme_style.h"

namespace quellix::app {

PinSwitch::PinSwitch(const ThemeData& theme, bool on, QWidget* parent)
    : QAbstractButton(parent), theme_(theme), on_(on) {
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
  setAccessibleName(on ? QStringLiteral("on") : QStringLiteral("off"));
}

void PinSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset turns the 44 by 24 widget into a 42 by 22 track and leaves room for the outline's
  // width.
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  const QColor on = ThemeStyle::color(theme_.colors.primary);
  const QColor off = ThemeStyle::color(theme_.colors.outline.value_or(theme_.colors.onSurfaceVariant));
  painter.setPen(on_ ? Qt::NoPen : QPen(off, 1.5));
  painter.setBrush(on_ ? on : ThemeStyle::color(theme_.colors.surface));
  painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // With a track height of 22, the knob is 16 wide at x 24 when on, and 12 wide at x 6 when off.
  const qreal knob = on_ ? track.height() - 6 : track.height() - 10;
  const qreal x = on_ ? track.right() - 3 - knob : track.left() + 5;
  painter.setPen(Qt::NoPen);
  painter.setBrush(on_ ? ThemeStyle::color(theme_.colors.onPrimary) : off);
  painter.drawEllipse(QRectF(x, track.center().y() - knob / 2, knob, knob));
}

}  // namespace quellix::app
