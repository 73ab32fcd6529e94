/*
 * Measures and paints the rows of the stock history list. A row is a spacer, a day heading or a
 * movement card; for a card, the model's item holds the index of the movement in the history's
 * rows. sizeHint() and paint() work out the layout separately, so a change to a line's height or
 * to the condition for showing it has to be made in both. The amount and the time appear only once
 * setFormatters() has supplied their formatters.
 */
#include "app/inventory/stock_history_delegate.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "app/inventory/stock_history_model.h"
#include "app/kit/app_icons.h"
#include "app/kit/qt_text.h"
#include "app/theme/theme_style.h"
#include "core/formatting/org_date_formatters.h"
#include "core/formatting/org_money_formatters.h"
#include "core/screens/inventory/stock_history.h"

namespace quellix::app {

namespace {

constexpr int kMovementDayHeadingHeight = 40;
// Room for the two fixed lines: paint() starts at 14 and the second line ends at 14 + 26 + 20 =
// 60, which leaves 16 below it. Each extra line adds 20, which keeps that margin.
constexpr int kCardBase = 76;
constexpr int kExtraLine = 20;
constexpr int kMovementCardGap = 8;


// Without a pixel size the font keeps the size of the text style.
QFont historyFont(const TextStyle& style, int weight, std::optional<int> pixelSize = std::nullopt, bool italic = false) {
  QFont font = ThemeStyle::font(style);
  font.setWeight(static_cast<QFont::Weight>(weight));
  if (pixelSize) font.setPixelSize(*pixelSize);
  font.setItalic(italic);
  return font;
}

}  // namespace

StockHistoryDelegate::StockHistoryDelegate(const ThemeData& theme, const StockHistory& history,
                                           const StockHistoryModel& model, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), history_(history), model_(model) {}

// Either pointer may be null, and paint() then leaves out that text. No repaint is requested here,
// so rows already on screen change only when the view next draws them.
void StockHistoryDelegate::setFormatters(std::shared_ptr<const OrgDateFormatters> dates,
                                         std::shared_ptr<const OrgMoneyFormatters> money) {
  dates_ = std::move(dates);
  money_ = std::move(money);
}

Argb StockHistoryDelegate::typeColour(const ThemeData& theme, StockEntryType type) {
  switch (type) {
    case StockEntryType::openingStock: return theme.colors.primary;
    case StockEntryType::purchase: return theme.customColors.success;
    case StockEntryType::sale: return theme.customColors.info;
    case StockEntryType::adjustment: return theme.customColors.warning;
    case StockEntryType::returnIn: return theme.customColors.success;
    case StockEntryType::returnOut: return theme.colors.error;
    // A tertiary colour of zero counts as not set, and the secondary colour takes its place.
    case StockEntryType::transfer: return theme.colors.tertiary ? theme.colors.tertiary : theme.colors.secondary;
    case StockEntryType::damage: return theme.colors.error;
  }
  // Reached only by a value outside the listed types; the switch has no default, so a compiler can
  // warn about a type added later.
  return theme.colors.primary;
}

QString StockHistoryDelegate::typeIcon(StockEntryType type) {
  switch (type) {
    case StockEntryType::openingStock: return QStringLiteral("package");
    case StockEntryType::purchase: return QStringLiteral("shopping-cart");
    case StockEntryType::sale: return QStringLiteral("monitor-smartphone");
    case StockEntryType::adjustment: return QStringLiteral("sliders-horizontal");
    case StockEntryType::returnIn: return QStringLiteral("undo-2");
    case StockEntryType::returnOut: return QStringLiteral("rotate-ccw");
    case StockEntryType::transfer: return QStringLiteral("arrow-left-right");
    case StockEntryType::damage: return QStringLiteral("image");
  }
  return QStringLiteral("package");
}

// Only the height carries meaning, as paint() takes its width from option.rect. A card with notes
// and a running stock needs 76 + 20 + 20 + 8 = 124.
QSize StockHistoryDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
  const StockHistoryModel::Item& item = model_.item(index.row());
  if (item.spacer) return {1, 80};
  if (item.heading) return {1, kMovementDayHeadingHeight};
  const StockMovementRow& row = history_.rows()[item.row];
  int height = kCardBase;
  if (row.entry.notes && !row.entry.notes->empty()) height += kExtraLine;
  // paint() draws this line when balanceText() returns a value, so the two conditions have to
  // agree; otherwise the text overruns the card or leaves a blank strip.
  if (row.entry.runningStock) height += kExtraLine;
  return {1, height + kMovementCardGap};
}

void StockHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const StockHistoryModel::Item& item = model_.item(index.row());
  // Returns before save(), so no restore() is owed; the heading branch below has to restore before
  // it returns.
  if (item.spacer) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect area = option.rect;
  if (item.heading) {
    painter->setFont(historyFont(theme_.textTheme.titleSmall, 700));
    painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
    painter->drawText(area.adjusted(4, 12, 0, -4), Qt::AlignLeft | Qt::AlignVCenter, item.day);
    painter->restore();
    return;
  }
  const StockMovementRow& row = history_.rows()[item.row];
  const Argb colour = typeColour(theme_, row.entry.type);
  // The gap is part of the row's height but stays unpainted, which separates the cards.
  const QRect card = area.adjusted(0, 0, 0, -kMovementCardGap);
  QPainterPath path;
  // The half-pixel inset centres the one-pixel border on whole pixels, so it stays sharp with
  // antialiasing and inside the card.
  path.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  painter->fillPath(path, ThemeStyle::color(theme_.colors.surface));
  painter->setPen(QPen(ThemeStyle::color(withOpacity(theme_.divider, 0.4)), 1));
  painter->drawPath(path);

  // The type's icon on a tinted circle.
  const QRect circle(card.left() + 16, card.top() + 16, 40, 40);
  // This also keeps the badge below free of an outline, since the pen is not set again until the
  // badge's text.
  painter->setPen(Qt::NoPen);
  painter->setBrush(ThemeStyle::color(withOpacity(colour, 0.1)));
  painter->drawEllipse(circle);
  painter->drawPixmap(circle.center() - QPoint(10, 10),
                      appIconPixmap(typeIcon(row.entry.type), ThemeStyle::color(colour), 20));

  // QRect::right() is the last pixel inside, so the text starts 16 + 39 + 16 = 71 from the card's
  // left edge.
  const int left = circle.right() + 16;
  const int right = card.right() - 16;
  int top = card.top() + 14;

  // First line: the name and the type's badge.
  const QString label = qtText(StockHistory::typeLabel(row.entry.type));
  const QFont badgeFont = historyFont(theme_.textTheme.labelSmall, 500, 11);
  // The badge is measured first, with the font it is drawn in, because the name gets the width
  // that remains. The 16 gives 8 pixels of padding on each side.
  const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(label) + 16;
  const QRect badge(right - badgeWidth, top, badgeWidth, 20);
  painter->setBrush(ThemeStyle::color(withOpacity(colour, 0.1)));
  painter->drawRoundedRect(badge, 6, 6);
  painter->setFont(badgeFont);
  painter->setPen(ThemeStyle::color(colour));
  painter->drawText(badge, Qt::AlignCenter, label);
  const QFont nameFont = historyFont(theme_.textTheme.bodyLarge, 600);
  painter->setFont(nameFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  // In a card 400 wide starting at 0, left is 71 and right is 383; a badge 60 wide starts at 323,
  // so the name has 323 - 8 - 71 = 244 pixels before it is elided.
  const QRect nameRect(left, top, badge.left() - 8 - left, 20);
  painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont).elidedText(qtText(row.productName), Qt::ElideRight, nameRect.width()));
  top += 26;

  // Second line: the signed quantity, the amount, and the time at the right.
  const QFont quantityFont = historyFont(theme_.textTheme.bodyMedium, 600, 13);
  const QString quantity = qtText(StockHistory::quantityText(row));
  painter->setFont(quantityFont);
  painter->setPen(ThemeStyle::color(StockHistory::isIncoming(row) ? theme_.customColors.success : theme_.colors.error));
  const int quantityWidth = QFontMetrics(quantityFont).horizontalAdvance(quantity);
  // drawText() clips to its rectangle, so two spare pixels protect the last glyph.
  painter->drawText(QRect(left, top, quantityWidth + 2, 20), Qt::AlignLeft | Qt::AlignVCenter, quantity);
  const QFont smallFont = historyFont(theme_.textTheme.bodySmall, 400);
  painter->setFont(smallFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
  if (money_) {
    painter->drawText(QRect(left + quantityWidth + 16, top, right - left - quantityWidth - 16, 20),
                      Qt::AlignLeft | Qt::AlignVCenter, qtText(StockHistory::amountText(row, *money_)));
  }
  if (dates_) {
    painter->drawText(QRect(left, top, right - left, 20), Qt::AlignRight | Qt::AlignVCenter,
                      qtText(dates_->formatDate(row.entry.date, "hh:mm a")));
  }
  top += 22;
  if (row.entry.notes && !row.entry.notes->empty()) {
    const QFont notesFont = historyFont(theme_.textTheme.bodySmall, 400, std::nullopt, true);
    painter->setFont(notesFont);
    painter->drawText(QRect(left, top, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(notesFont).elidedText(qtText(*row.entry.notes), Qt::ElideRight, right - left));
    // Moves down only when notes were drawn, so without them the balance takes their place.
    top += kExtraLine;
  }
  if (const std::optional<std::string> balance = StockHistory::balanceText(row)) {
    painter->setFont(historyFont(theme_.textTheme.bodySmall, 400, 11));
    painter->setPen(ThemeStyle::color(theme_.colors.secondary));
    painter->drawText(QRect(left, top, right - left, 18), Qt::AlignLeft | Qt::AlignVCenter, qtText(*balance));
  }
  painter->restore();
}

}  // namespace quellix::app
