#include "app/transactions/expense_row_delegate.h"

#include <QPainter>
#include <algorithm>

#include "app/kit/app_icons.h"
#include "app/kit/view_parts.h"

namespace quellix::app {

ExpenseRowDelegate::ExpenseRowDelegate(const ThemeData& theme, const ExpenseListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

QSize ExpenseRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {1, kRowHeight}; }

QRect ExpenseRowDelegate::moreButtonRect(const QSize& row) { return {row.width() - 12 - 32, (row.height() - 32) / 2, 32, 32}; }

void ExpenseRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  using Parts = ViewParts;
  const ExpenseListModel::Row& row = model_.row(index.row());
  const QRect rect = option.rect;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (index.row() > 0) {
    painter->setPen(QPen(Parts::colour(theme_.divider), 1));
    painter->drawLine(rect.left() + 16, rect.top(), rect.right() - 16, rect.top());
  }
  const QColor error = Parts::colour(theme_.colors.error);
  const QRect avatar(rect.left() + 16, rect.center().y() - 20, 40, 40);
  Parts::paintIconBadge(painter, avatar, Parts::colour(theme_.colors.error, 0.12), QStringLiteral("trending-down"), error,
                        20);

  const QRect more = moreButtonRect(rect.size()).translated(rect.topLeft());
  painter->drawPixmap(QRect(more.center().x() - 10, more.center().y() - 10, 20, 20),
                      appIconPixmap(QStringLiteral("ellipsis-vertical"), Parts::colour(theme_.colors.onSurfaceVariant), 20));
  const QFont amountFont = Parts::font(theme_.textTheme.titleMedium, 15, QFont::Bold);
  const int amountWidth = std::min(140 - 32, QFontMetrics(amountFont).horizontalAdvance(row.amount));
  const QRect amountBox(more.left() - 4 - amountWidth, rect.top(), amountWidth, rect.height());
  Parts::paintText(painter, amountBox, row.amount, amountFont, error, Qt::AlignRight | Qt::AlignVCenter);

  const int left = avatar.right() + 1 + 16;
  const int width = std::max(0, amountBox.left() - 16 - left);
  const QFont titleFont = Parts::font(theme_.textTheme.titleMedium, 15, QFont::DemiBold);
  const QFont smallFont = Parts::font(theme_.textTheme.bodySmall, 12, QFont::Normal);
  const int titleHeight = QFontMetrics(titleFont).height();
  const int lineHeight = QFontMetrics(smallFont).height();
  const int lines = row.notes.isEmpty() ? 1 : 2;
  int y = rect.center().y() - (titleHeight + 4 + lineHeight * lines) / 2;
  Parts::paintText(painter, QRect(left, y, width, titleHeight), row.title, titleFont, Parts::colour(theme_.colors.onSurface));
  y += titleHeight + 4;
  const QColor muted = Parts::colour(theme_.colors.onSurfaceVariant);
  Parts::paintText(painter, QRect(left, y, width, lineHeight), row.subtitle, smallFont, muted);
  if (!row.notes.isEmpty()) {
    Parts::paintText(painter, QRect(left, y + lineHeight, width, lineHeight), row.notes, smallFont, muted);
  }
  painter->restore();
}

}  // namespace quellix::app
