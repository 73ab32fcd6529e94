#include "app/shell/sidebar_entry_widget.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

namespace {

constexpr int kIconSize = 24;
constexpr int kGap = 14;
constexpr int kPadding = 16;
constexpr int kRadius = 12;
constexpr int kHeight = 42;

QColor fadedBy(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(colour.alphaF() * alpha));
  return colour;
}

}  // namespace

SidebarEntryWidget::SidebarEntryWidget(const ThemeData& theme, QString icon, QString label, QWidget* parent)
    : QWidget(parent), theme_(theme), icon_(std::move(icon)), label_(std::move(label)) {
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setFixedHeight(kHeight);
  setAccessibleName(label_);
}

void SidebarEntryWidget::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  update();
}

void SidebarEntryWidget::setShowLabel(bool show) {
  if (showLabel_ == show) return;
  showLabel_ = show;
  update();
}

void SidebarEntryWidget::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(label_);
  update();
}

void SidebarEntryWidget::setTheme(const ThemeData& theme) {
  theme_ = theme;
  update();
}

QColor SidebarEntryWidget::iconColour() const {
  const QColor selection = ThemeStyle::color(theme_.colors.primary);
  if (mutedIcon_) return fadedBy(ThemeStyle::color(theme_.colors.onSurface), 0.7);
  if (selected_) return selection;
  if (hovered_) return fadedBy(selection, 0.7);
  return fadedBy(ThemeStyle::color(theme_.colors.onSurface), theme_.isDark() ? 0.7 : 1.0);
}

QColor SidebarEntryWidget::labelColour() const {
  if (selected_ && !mutedIcon_) return ThemeStyle::color(theme_.colors.primary);
  return ThemeStyle::color(theme_.textTheme.bodyMedium.color.value_or(theme_.colors.onSurface));
}

QColor SidebarEntryWidget::backgroundColour() const {
  const QColor selection = ThemeStyle::color(theme_.colors.primary);
  if (mutedIcon_) return hovered_ ? fadedBy(selection, 0.06) : QColor(Qt::transparent);
  if (selected_) return fadedBy(selection, 0.10);
  if (hovered_) return fadedBy(selection, 0.06);
  return Qt::transparent;
}

QSize SidebarEntryWidget::sizeHint() const { return {kIconSize + 2 * kPadding, kHeight}; }

void SidebarEntryWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath box;
  box.addRoundedRect(QRectF(rect()), kRadius, kRadius);
  painter.fillPath(box, backgroundColour());

  const bool withLabel = showLabel_ && width() > 90;
  const int iconX = withLabel ? kPadding : (width() - kIconSize) / 2;
  const QRect iconRect(iconX, (height() - kIconSize) / 2, kIconSize, kIconSize);
  painter.drawPixmap(iconRect, appIconPixmap(icon_, iconColour(), kIconSize));
  if (!withLabel) return;

  QFont font = ThemeStyle::font(theme_.textTheme.bodyMedium);
  font.setWeight(selected_ && !mutedIcon_ ? QFont::DemiBold : QFont::Normal);
  painter.setFont(font);
  painter.setPen(labelColour());
  const QRect textRect(iconRect.right() + 1 + kGap, 0, width() - iconRect.right() - 1 - kGap - kPadding, height());
  const QString text = QFontMetrics(font).elidedText(label_, Qt::ElideRight, textRect.width());
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

void SidebarEntryWidget::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QWidget::enterEvent(event);
}

void SidebarEntryWidget::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QWidget::leaveEvent(event);
}

void SidebarEntryWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace quellix::app
