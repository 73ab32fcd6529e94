#include "app/parties/history_row_view.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QFontMetrics>

#include "app/kit/app_icons.h"
#include "app/kit/view_parts.h"
#include "app/theme/theme_style.h"
#include "app/theme/widget_style_sheet.h"

namespace quellix::app {

namespace {

using Parts = ViewParts;

}  // namespace

void HistoryRowModel::setRows(std::vector<HistoryRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int HistoryRowModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant HistoryRowModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || role != Qt::DisplayRole) return {};
  return row(index.row()).number;
}

HistoryRowDelegate::HistoryRowDelegate(const ThemeData& theme, const HistoryRowModel& model, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

QSize HistoryRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const bool twoLines = !model_.row(index.row()).narration.isEmpty();
  return {1, kCardHeight + (twoLines ? 16 : 0) + kGap};
}

QRect HistoryRowDelegate::menuRect(QSize size) { return {size.width() - 8 - 36, 20, 36, 36}; }

bool HistoryRowDelegate::popupVoidMenu(QWidget* owner, QListView* list, const HistoryRowModel& model, int row,
                                       QPoint where, QRect rowRect, const ThemeData& theme,
                                       std::function<void()> onVoid) {
  if (row < 0 || row >= model.rowCount() || !model.row(row).hasMenu) return false;
  if (!menuRect(rowRect.size()).contains(where)) return false;
  auto* menu = new QMenu(owner);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* voidAction =
      menu->addAction(appIcon(QStringLiteral("circle-x"), ThemeStyle::color(theme.colors.error)), QStringLiteral("Void Invoice"));
  setWidgetStyleSheet(menu, QStringLiteral("QMenu::item { color: %1; min-height: 32px; padding: 8px 16px; }")
                                .arg(ThemeStyle::cssColor(theme.colors.error)));
  QObject::connect(voidAction, &QAction::triggered, owner, std::move(onVoid));
  const QRect more = menuRect(rowRect.size()).translated(rowRect.topLeft());
  menu->popup(list->viewport()->mapToGlobal(more.bottomLeft()));
  return true;
}

void HistoryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const HistoryRow& row = model_.row(index.row());
  const int height = option.rect.height() - kGap;
  const QRect card(option.rect.left(), option.rect.top(), option.rect.width() - 1, height);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(QPen(row.cardBorder, 1));
  painter->setBrush(row.cardFill);
  painter->drawRoundedRect(card, 12, 12);

  Parts::paintIconBadge(painter, QRect(card.left() + 16, card.top() + 18, 40, 40), row.iconFill, row.icon,
                        row.iconTint, 20);
  const int left = card.left() + 16 + 40 + 16;
  const int right = card.right() - 16 - (row.hasMenu ? 40 : 0);
  QFont bold = Parts::font(theme_.textTheme.titleSmall, 14, QFont::Bold);
  bold.setStrikeOut(row.struck);
  const int amountWidth = QFontMetrics(bold).horizontalAdvance(row.amount) + 4;
  const int top = card.top() + 14;
  Parts::paintText(painter, QRect(left, top, right - left - amountWidth - 12, 22), row.number, bold,
                   row.numberColour);
  Parts::paintText(painter, QRect(right - amountWidth, top, amountWidth, 22), row.amount, bold, row.amountColour,
                   Qt::AlignRight | Qt::AlignVCenter);

  // The chip, a dot and the date.
  QFont chipFont = Parts::font(theme_.textTheme.labelSmall, 10, QFont::Bold);
  const int chipWidth = QFontMetrics(chipFont).horizontalAdvance(row.chip) + 12;
  const QRect chip(left, top + 28, chipWidth, 18);
  painter->setPen(Qt::NoPen);
  painter->setBrush(row.chipFill);
  painter->drawRoundedRect(chip, 4, 4);
  painter->setPen(row.chipText);
  painter->setFont(chipFont);
  painter->drawText(chip, Qt::AlignCenter, row.chip);
  const QFont small = Parts::font(theme_.textTheme.bodySmall, 12, QFont::Normal);
  const QColor muted = Parts::colour(theme_.colors.onSurfaceVariant);
  Parts::paintText(painter, QRect(chip.right() + 8, chip.top(), right - chip.right() - 8, 18),
                   QStringLiteral("•   ") + row.date, small, muted);
  if (!row.narration.isEmpty()) {
    Parts::paintText(painter, QRect(left, chip.bottom() + 4, right - left, 16), row.narration, small, muted);
  }
  if (row.hasMenu) {
    const QRect menu = menuRect(card.size()).translated(card.topLeft());
    painter->drawPixmap(menu.adjusted(8, 8, -8, -8),
                        appIconPixmap(QStringLiteral("ellipsis-vertical"), muted, 20));
  }
  painter->restore();
}

}  // namespace quellix::app
