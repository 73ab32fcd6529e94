/*
 * Paints a ranked list directly instead of creating labels for its cells. The constructor takes
 * over the rows and their ready-formatted amounts, two lists matched by index, and fixes the
 * widget's height from the row count. paintEvent then works down the rows, measuring the amount
 * before the name because the name gets the width that is left. The theme is held by reference and
 * read at each paint, so it must outlive the widget.
 */
#include "app/reports/performer_rows.h"

#include <QPainter>

#include "app/kit/qt_text.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

PerformerRows::PerformerRows(const ThemeData& theme, std::vector<TopPerformer> rows, std::vector<QString> amounts,
                             QWidget* parent)
    : QWidget(parent), theme_(theme), rows_(std::move(rows)), amounts_(std::move(amounts)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Five rows give 200 pixels; an empty list gives a height of zero.
  setFixedHeight(static_cast<int>(rows_.size()) * kRowHeight);
}

QSize PerformerRows::sizeHint() const { return {300, static_cast<int>(rows_.size()) * kRowHeight}; }

void PerformerRows::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFont body = ThemeStyle::font(theme_.textTheme.bodyMedium);
  QFont name = body;
  name.setWeight(QFont::Medium);
  QFont bold = body;
  bold.setBold(true);
  QFont badge = body;
  badge.setBold(true);
  badge.setPixelSize(12);
  for (size_t i = 0; i < rows_.size(); ++i) {
    const int top = static_cast<int>(i) * kRowHeight;
    const bool podium = i < 3;
    // A 24-pixel circle in a 40-pixel row leaves 8 pixels above and below, so the second row's
    // circle starts at 48.
    const QRect circle(0, top + (kRowHeight - 24) / 2, 24, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeStyle::color(podium ? withOpacity(theme_.customColors.warning, 0.15) : withOpacity(theme_.divider, 0.1)));
    painter.drawEllipse(circle);
    painter.setFont(badge);
    painter.setPen(ThemeStyle::color(podium ? theme_.customColors.warning : theme_.colors.onSurfaceVariant));
    painter.drawText(circle, Qt::AlignCenter, QString::number(static_cast<int>(i) + 1));

    painter.setFont(bold);
    // When there are fewer amounts than rows, the amount stays blank and the name gets its width.
    const QString amount = i < amounts_.size() ? amounts_[i] : QString();
    const int amountWidth = QFontMetrics(bold).horizontalAdvance(amount);
    painter.setPen(ThemeStyle::color(theme_.colors.onSurface));
    painter.drawText(QRect(width() - amountWidth, top, amountWidth, kRowHeight), Qt::AlignVCenter | Qt::AlignRight, amount);
    painter.setFont(name);
    const int nameLeft = 24 + 12;
    // With a width of 300 and an amount 60 wide, the name gets 300 - 60 - 36 - 12 = 192 pixels.
    // The clamp keeps a very narrow widget from producing a negative width.
    const int nameWidth = std::max(0, width() - amountWidth - nameLeft - 12);
    const QString elided = QFontMetrics(name).elidedText(qtText(rows_[i].name), Qt::ElideRight, nameWidth);
    painter.drawText(QRect(nameLeft, top, nameWidth, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, elided);
  }
}

}  // namespace quellix::app
