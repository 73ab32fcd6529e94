#include "app/kit/watermark_panel.h"

#include <QPainter>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

WatermarkPanel::WatermarkPanel(QString icon, Argb colour, double share, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), colour_(colour), share_(share) {}

void WatermarkPanel::paintEvent(QPaintEvent*) {
  const int side = static_cast<int>(std::min(width(), height()) * share_);
  if (side < 8) return;
  QPainter painter(this);
  painter.setOpacity(0.1);
  painter.drawPixmap(width() - side, height() - side, appIconPixmap(icon_, ThemeStyle::color(colour_), side));
}

}  // namespace quellix::app
