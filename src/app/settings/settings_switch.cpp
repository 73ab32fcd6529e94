/*
 * Paints a two-state switch over QAbstractButton, which keeps the checked state and handles
 * clicks; the colours are taken from the theme once, at construction.
 */
#include "app/settings/settings_switch.h"

#include <QPainter>

#include "app/theme/theme_style.h"

namespace quellix::app {

SettingsSwitch::SettingsSwitch(const ThemeData& theme, bool on, QWidget* parent)
    : QAbstractButton(parent),
      onTrack_(theme.colors.primary),
      offTrack_(withOpacity(theme.colors.onSurfaceVariant, 0.3)),
      onKnob_(theme.colors.onPrimary),
      offKnob_(theme.colors.surface) {
  // Must come before setChecked, which does nothing on a button that is not checkable.
  setCheckable(true);
  setChecked(on);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) painter.setOpacity(0.4);
  const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ThemeStyle::color(isChecked() ? onTrack_ : offTrack_));
  painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
  // At 44 by 24 the track is 42 by 22 and the knob 16 wide, with its left edge at 24 when on and 4
  // when off.
  const qreal knob = track.height() - 6;
  const qreal x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
  painter.setBrush(ThemeStyle::color(isChecked() ? onKnob_ : offKnob_));
  painter.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}

}  // namespace quellix::app
