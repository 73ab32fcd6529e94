#include "app/vouchers/account_card_delegate.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/kit/ui_constants.h"
#include "app/kit/view_parts.h"
#include "core/screens/vouchers/cash_bank_rules.h"

namespace quellix::app {

AccountCardDelegate::AccountCardDelegate(const ThemeData& theme, QString availableLabel, const AccountCardModel& model,
                                         QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), availableLabel_(std::move(availableLabel)), model_(model) {}

int AccountCardDelegate::columnsFor(int width) {
  return std::max(1, (width + kMaxTileWidth + kGap - 1) / (kMaxTileWidth + kGap));
}

int AccountCardDelegate::tileWidthFor(int width) {
  const int columns = columnsFor(width);
  return std::max(1, (width - kGap * (columns - 1)) / columns);
}

QSize AccountCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // The grid's spacing is added by the view; the hint is the tile alone.
  return {tileWidthFor(gridWidth_), kTileHeight};
}

QRect AccountCardDelegate::editButtonRect(const QSize& tile) { return {tile.width() - 16 - 32, 12, 32, 32}; }

void AccountCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const AccountCardModel::Card& card = model_.card(index.row());
  const QRect rect = option.rect.adjusted(0, 0, -1, -1);
  const QColor kind = ViewParts::colour(card.isBank ? CashBankRules::kBankColour : CashBankRules::kCashColour);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  QPainterPath shape;
  shape.addRoundedRect(rect, 12, 12);
  painter->setPen(QPen(ViewParts::colour(theme_.divider), 1));
  painter->setBrush(ViewParts::colour(theme_.colors.surface));
  painter->drawPath(shape);
  painter->setClipPath(shape);
  painter->fillRect(QRect(rect.left(), rect.top(), 4, rect.height()), kind);
  painter->setClipping(false);

  const QRect tile(rect.left() + 20, rect.top() + 16, 40, 40);
  ViewParts::paintIconBadge(painter, tile, kind, card.isBank ? QStringLiteral("landmark") : QStringLiteral("banknote"),
                                   Qt::white, 22, 10);
  const QRect edit = editButtonRect(rect.size()).translated(rect.topLeft());
  painter->drawPixmap(QRect(edit.center().x() - 9, edit.center().y() - 9, 18, 18),
                      UIConstants::editIcon({.color = ViewParts::colour(
                                                 theme_.colors.outline.value_or(theme_.colors.onSurfaceVariant)),
                                             .size = 18}));

  const int left = tile.right() + 1 + 12;
  const int width = std::max(0, edit.left() - 8 - left);
  const QFont nameFont = ViewParts::font(theme_.textTheme.titleMedium, 15, QFont::Bold);
  ViewParts::paintText(painter, QRect(left, tile.top() - 2, width, 22), QString::fromStdString(card.ledger.name),
                              nameFont, ViewParts::colour(theme_.colors.onSurface));
  const QFont badgeFont = ViewParts::font(theme_.textTheme.labelSmall, 10, QFont::Bold);
  const QFontMetrics badgeMetrics(badgeFont);
  const QString badge = badgeMetrics.elidedText(card.badge, Qt::ElideRight, std::max(0, width - 12));
  const QRect badgeBox(left, tile.top() + 24, badgeMetrics.horizontalAdvance(badge) + 12, badgeMetrics.height() + 4);
  painter->setPen(Qt::NoPen);
  QColor tint = kind;
  tint.setAlphaF(0.12f);
  painter->setBrush(tint);
  painter->drawRoundedRect(badgeBox, 4, 4);
  ViewParts::paintText(painter, badgeBox, badge, badgeFont, kind, Qt::AlignCenter);

  const QFont labelFont = ViewParts::font(theme_.textTheme.bodySmall, 12, QFont::Normal);
  const QFont amountFont = ViewParts::font(theme_.textTheme.titleLarge, 20, QFont::Bold);
  const int inner = rect.width() - 40;
  ViewParts::paintText(painter, QRect(rect.left() + 20, rect.bottom() - 58, inner, 18), availableLabel_,
                              labelFont, ViewParts::colour(theme_.colors.onSurfaceVariant));
  const QColor amountColour =
      card.ledger.currentBalance < 0 ? ViewParts::colour(theme_.colors.error) : kind;
  ViewParts::paintText(painter, QRect(rect.left() + 20, rect.bottom() - 38, inner, 28), card.balance, amountFont,
                              amountColour);
  painter->restore();
}

}  // namespace quellix::app
