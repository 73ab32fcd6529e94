#include "app/kit/quell_avatar.h"

#include <QPainter>

#include "app/theme/theme_style.h"

namespace quellix::app {

QuellAvatar::QuellAvatar(const ThemeData& theme, int radius, Options options, QWidget* parent)
    : QWidget(parent),
      radius_(radius),
      options_(std::move(options)),
      colour_(ThemeStyle::color(options_.color.value_or(theme.colors.primary))) {
  setFixedSize(radius * 2, radius * 2);
  setAttribute(Qt::WA_TranslucentBackground);
}

void QuellAvatar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = colour_;
  fill.setAlphaF(0.10F);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawEllipse(rect());
  if (showsIcon()) {
    const int side = radius_;
    options_.icon.paint(&painter, QRect((width() - side) / 2, (height() - side) / 2, side, side));
    return;
  }
  if (options_.initials.isEmpty()) return;
  QFont bold = font();
  bold.setBold(true);
  bold.setPixelSize(std::max(8, qRound(radius_ * 0.7)));
  painter.setFont(bold);
  painter.setPen(colour_);
  // Initials come from names people typed: drawn as plain text, never interpreted.
  painter.drawText(rect(), Qt::AlignCenter, options_.initials);
}

}  // namespace quellix::app
