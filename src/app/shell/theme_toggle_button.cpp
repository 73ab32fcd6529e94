#include "app/shell/theme_toggle_button.h"

#include <QPainter>
#include <QVariantAnimation>

#include "app/kit/app_icons.h"

namespace quellix::app {

namespace {

// A quarter turn: the new icon comes in from it, the old one leaves towards it.
constexpr double kTurnDegrees = 90;

}  // namespace

ThemeToggleButton::ThemeToggleButton(QWidget* parent) : QToolButton(parent), switch_(new QVariantAnimation(this)) {
  switch_->setStartValue(0.0);
  switch_->setEndValue(1.0);
  switch_->setDuration(kSwitchMs);
  switch_->setEasingCurve(QEasingCurve::InOutCubic);
  connect(switch_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ThemeToggleButton::showLook(bool dark, const QColor& tint) {
  const bool turned = shown_ && dark != dark_;
  dark_ = dark;
  tint_ = tint;
  shown_ = true;
  if (turned) {
    switch_->stop();
    switch_->start();
  }
  update();
}

double ThemeToggleButton::progress() const {
  return switch_->state() == QAbstractAnimation::Running ? switch_->currentValue().toDouble() : 1.0;
}

void ThemeToggleButton::paintIcon(QPainter& painter, bool dark, double angle, double opacity) const {
  if (opacity <= 0) return;
  const QSize size = iconSize();
  // The moon offers the dark look, the sun the light one.
  const QPixmap picture = appIconPixmap(dark ? QStringLiteral("sun") : QStringLiteral("moon"), tint_, size.width());
  painter.save();
  painter.setOpacity(opacity);
  painter.translate(QRectF(rect()).center());
  painter.rotate(angle);
  painter.drawPixmap(QRectF(-size.width() / 2.0, -size.height() / 2.0, size.width(), size.height()), picture,
                     QRectF(picture.rect()));
  painter.restore();
}

void ThemeToggleButton::paintEvent(QPaintEvent* event) {
  // The button's own face (its hover and press shading) without an icon; the icons come on top.
  QToolButton::paintEvent(event);
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double t = progress();
  paintIcon(painter, !dark_, t * kTurnDegrees, 1 - t);
  paintIcon(painter, dark_, (t - 1) * kTurnDegrees, t);
}

}  // namespace quellix::app
