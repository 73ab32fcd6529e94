#include "app/dashboard/summary_card.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/app_icons.h"
#include "app/kit/quell_card.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

SummaryCard::SummaryCard(const ThemeData& theme, QString title, QString icon, Argb tint, std::function<void()> onTap,
                         QWidget* parent)
    : QFrame(parent), theme_(theme), title_(std::move(title)), icon_(std::move(icon)), tint_(tint),
      onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("summaryCard"));
  if (onTap_) setCursor(Qt::PointingHandCursor);
  setAccessibleName(title_);
}

void SummaryCard::setValue(const QString& value, Argb tint) {
  value_ = value;
  tint_ = tint;
  update();
}

void SummaryCard::mousePressEvent(QMouseEvent* event) {
  if (onTap_ && event->button() == Qt::LeftButton) {
    pressed_ = true;
    update();
  }
  QFrame::mousePressEvent(event);
}

void SummaryCard::mouseReleaseEvent(QMouseEvent* event) {
  const bool tapped = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  update();
  if (tapped && onTap_) onTap_();
}

void SummaryCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), QuellCard::kCornerRadius, QuellCard::kCornerRadius);
  painter.fillPath(card, ThemeStyle::color(theme_.colors.surface));
  if (pressed_) painter.fillPath(card, ThemeStyle::color(withOpacity(theme_.colors.onSurface, 0.06)));
  painter.setPen(QPen(ThemeStyle::color(theme_.divider), 1));
  painter.drawPath(card);

  const QRect inner = rect().adjusted(12, 12, -12, -12);
  constexpr int kCircle = 28;
  const QRect circle(inner.right() - kCircle + 1, inner.top(), kCircle, kCircle);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ThemeStyle::color(withOpacity(tint_, 0.1)));
  painter.drawEllipse(circle);
  painter.drawPixmap(circle.adjusted(6, 6, -6, -6), appIconPixmap(icon_, ThemeStyle::color(tint_), 16));

  TextStyle small = theme_.textTheme.bodySmall;
  const QFont titleFont = ThemeStyle::font(small);
  painter.setFont(titleFont);
  painter.setPen(ThemeStyle::color(theme_.colors.secondary));
  const QRect titleRect(inner.left(), inner.top(), inner.width() - kCircle - 8, kCircle);
  painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(titleFont).elidedText(title_, Qt::ElideRight, titleRect.width()));

  // The value keeps to one line: its font shrinks until it fits the width.
  TextStyle large = theme_.textTheme.titleLarge;
  large.weight = 700;
  QFont valueFont = ThemeStyle::font(large);
  for (int size = valueFont.pixelSize(); size > 8 && QFontMetrics(valueFont).horizontalAdvance(value_) > inner.width();) {
    valueFont.setPixelSize(--size);
  }
  painter.setFont(valueFont);
  painter.setPen(ThemeStyle::color(theme_.colors.onSurface));
  const int valueHeight = QFontMetrics(valueFont).height();
  painter.drawText(QRect(inner.left(), inner.bottom() - valueHeight + 1, inner.width(), valueHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, value_);
}

}  // namespace quellix::app
