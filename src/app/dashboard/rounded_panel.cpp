#include "app/dashboard/rounded_panel.h"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/theme_style.h"

namespace quellix::app {

RoundedPanel::RoundedPanel(Argb colour, int radius, QWidget* parent) : QFrame(parent), colour_(colour), radius_(radius) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void RoundedPanel::setColour(Argb colour) {
  colour_ = colour;
  update();
}

void RoundedPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), radius_, radius_);
  painter.fillPath(path, ThemeStyle::color(colour_));
}

}  // namespace quellix::app
