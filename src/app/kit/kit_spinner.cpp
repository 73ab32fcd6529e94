#include "app/kit/kit_spinner.h"

#include <QPainter>

#include "app/theme/theme_style.h"

namespace quellix::app {

KitSpinner::KitSpinner(Argb colour, int size, double stroke, QWidget* parent)
    : QWidget(parent), colour_(colour), stroke_(stroke) {
  setFixedSize(size, size);
  timer_.setInterval(16);
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 8) % 360;
    update();
  });
}

void KitSpinner::setColour(Argb colour) {
  colour_ = colour;
  update();
}

void KitSpinner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ThemeStyle::color(colour_), stroke_, Qt::SolidLine, Qt::RoundCap));
  const double inset = stroke_ / 2 + 0.5;
  painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

// The timer runs only while the spinner is visible, so hidden panels cost nothing.
void KitSpinner::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  timer_.start();
}

void KitSpinner::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  timer_.stop();
}

}  // namespace quellix::app
