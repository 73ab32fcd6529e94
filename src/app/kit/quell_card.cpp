#include "app/kit/quell_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/kit/soft_shadow_effect.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

QuellCard::QuellCard(const ThemeData& theme, QWidget* content, Options options, QWidget* parent)
    : QFrame(parent),
      onTap_(std::move(options.onTap)),
      colour_(options.colour.value_or(theme.colors.surface)),
      border_(options.border.value_or(Border{1, theme.divider})),
      elevation_(options.elevation.value_or(0)),
      content_(content),
      pressColour_(withOpacity(theme.colors.onSurface, 0.08)) {
  setAttribute(Qt::WA_StyledBackground, false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(options.padding);
  layout->setSpacing(0);
  if (content_) layout->addWidget(content_);
  if (elevation_ > 0) {
    setSoftShadow(this, {.blurRadius = elevation_ * 2,
                         .offset = QPointF(0, elevation_ / 2),
                         .colour = ThemeStyle::color(withOpacity(theme.colors.onSurface, 0.2)),
                         .cornerRadius = kCornerRadius});
  }
  setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void QuellCard::animateLook(Argb colour, Border border, int milliseconds) {
  if (lookAnimation_ == nullptr) {
    lookAnimation_ = new QVariantAnimation(this);
    lookAnimation_->setStartValue(0.0);
    lookAnimation_->setEndValue(1.0);
  }
  lookAnimation_->stop();
  lookAnimation_->disconnect(this);
  lookAnimation_->setDuration(milliseconds);
  const Argb fromColour = colour_;
  const Border from = border_;
  connect(lookAnimation_, &QVariantAnimation::valueChanged, this,
          [this, fromColour, from, colour, border](const QVariant& value) {
            const double t = value.toDouble();
            colour_ = lerpArgb(fromColour, colour, t);
            border_ = Border{from.width + (border.width - from.width) * t, lerpArgb(from.colour, border.colour, t)};
            update();
          });
  lookAnimation_->start();
}

void QuellCard::mousePressEvent(QMouseEvent* event) {
  if (!onTap_ || event->button() != Qt::LeftButton) return QFrame::mousePressEvent(event);
  pressed_ = true;
  update();
}

void QuellCard::mouseReleaseEvent(QMouseEvent* event) {
  if (!onTap_ || event->button() != Qt::LeftButton) return QFrame::mouseReleaseEvent(event);
  const bool wasPressed = pressed_;
  pressed_ = false;
  update();
  if (wasPressed && rect().contains(event->position().toPoint())) onTap_();
}

void QuellCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double inset = border_.width / 2;
  const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  QPainterPath path;
  path.addRoundedRect(shape, kCornerRadius, kCornerRadius);
  painter.fillPath(path, ThemeStyle::color(colour_));
  // The press highlight is painted through the same rounded path, so it never leaks past the corners.
  if (pressed_) painter.fillPath(path, ThemeStyle::color(pressColour_));
  if (border_.width > 0) {
    painter.setPen(QPen(ThemeStyle::color(border_.colour), border_.width));
    painter.drawPath(path);
  }
}

}  // namespace quellix::app
