#include "app/vouchers/voucher_row_delegate.h"

#include <QPainter>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/view_parts.h"

namespace quellix::app {

namespace {

QString voucherTypeIcon(VoucherType type) {
  switch (type) {
    case VoucherType::payment:
      return QStringLiteral("upload");  // out of the tray
    case VoucherType::contra:
      return QStringLiteral("arrow-left-right");
    case VoucherType::receipt:
      break;
  }
  return QStringLiteral("download");  // into the tray
}

}  // namespace

VoucherRowDelegate::VoucherRowDelegate(const ThemeData& theme, const VoucherListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

QSize VoucherRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {1, kRowHeight};
}

QRect VoucherRowDelegate::moreButtonRect(const QSize& row) { return {row.width() - 16 - 32, (row.height() - 32) / 2, 32, 32}; }

void VoucherRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const VoucherListModel::Row& row = model_.row(index.row());
  const QRect rect = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (index.row() > 0) {
    painter->setPen(QPen(ViewParts::colour(theme_.divider), 1));
    painter->drawLine(rect.left() + 16, rect.top(), rect.right() - 16, rect.top());
  }
  const QColor primary = ViewParts::colour(theme_.colors.primary);
  const QRect badge(rect.left() + 16, rect.center().y() - 20, 40, 40);
  ViewParts::paintIconBadge(painter, badge, ViewParts::colour(theme_.colors.primary, 0.1),
                                   voucherTypeIcon(row.voucher.type), primary, 20);

  const QRect more = moreButtonRect(rect.size()).translated(rect.topLeft());
  painter->drawPixmap(QRect(more.center().x() - 10, more.center().y() - 10, 20, 20),
                      appIconPixmap(QStringLiteral("ellipsis-vertical"),
                                    ViewParts::colour(theme_.colors.onSurfaceVariant), 20));
  const QFont amountFont = ViewParts::font(theme_.textTheme.titleMedium, 16, QFont::Bold);
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(row.amount);
  const QRect amountBox(more.left() - 8 - amountWidth, rect.top(), amountWidth, rect.height());
  ViewParts::paintText(painter, amountBox, row.amount, amountFont, ViewParts::colour(theme_.colors.onSurface),
                              Qt::AlignRight | Qt::AlignVCenter);

  const int left = badge.right() + 1 + 16;
  const int width = std::max(0, amountBox.left() - 16 - left);
  const QFont titleFont = ViewParts::font(theme_.textTheme.titleMedium, 15, QFont::Bold);
  const QFont subtitleFont = ViewParts::font(theme_.textTheme.bodySmall, 12, QFont::Normal);
  const int titleHeight = QFontMetrics(titleFont).height();
  const int lineHeight = QFontMetrics(subtitleFont).height();
  const QStringList lines = row.subtitle.split(QLatin1Char('\n'));
  int y = rect.center().y() - (titleHeight + 4 + lineHeight * static_cast<int>(lines.size())) / 2;
  ViewParts::paintText(painter, QRect(left, y, width, titleHeight), row.number, titleFont,
                              ViewParts::colour(theme_.colors.onSurface));
  y += titleHeight + 4;
  for (const QString& line : lines) {
    ViewParts::paintText(painter, QRect(left, y, width, lineHeight), line, subtitleFont,
                                ViewParts::colour(theme_.colors.onSurfaceVariant));
    y += lineHeight;
  }
  painter->restore();
}

}  // namespace quellix::app
