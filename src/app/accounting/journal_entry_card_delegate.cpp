/*
 * Paints a journal entry as a rounded card from the texts in its item's roles. sizeHint() and
 * paint() go down the same stack: number and date, narration, divider, entry lines, an optional
 * row for further lines, and the total. Their fixed heights are written out in both, so a change
 * in one must be made in the other, or the content no longer fits the card. Both split the
 * narration with the same helper, font and width and so agree on its line count.
 */
#include "app/accounting/journal_entry_card_delegate.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "app/accounting/ledger_ui_parts.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

namespace {

constexpr int kEntryCardPadding = 16;
// sizeHint() adds this to the item's height and paint() takes it off the card, so the gap lies
// below each card.
constexpr int kEntryCardGap = 12;  // the space between cards, where the divider runs
constexpr int kLineRow = 20;

// Sizes are in pixels because the rows the text must fit, such as 20 and 22, are in pixels too.
QFont journalCardFont(const ThemeData& theme, int size, int weight) {
  QFont font = ThemeStyle::font(theme.textTheme.bodyMedium);
  font.setPixelSize(size);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

// The narration in at most two lines, the second cut with an ellipsis.
QStringList twoLinesOf(const QString& text, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  // An empty text has no width and also returns here as one line, so the result holds one or two
  // lines, never none.
  if (metrics.horizontalAdvance(text) <= width) return {text};
  // The layout serves only to find where the first line breaks; the length is known once the line
  // has its width. If the first line takes 45 of 80 characters, the other 35 form the second and
  // are elided when too wide.
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine first = layout.createLine();
  first.setLineWidth(width);
  layout.endLayout();
  const QString firstText = text.left(first.textLength());
  const QString rest = text.mid(first.textLength());
  return {firstText, metrics.elidedText(rest, Qt::ElideRight, width)};
}

}  // namespace

JournalEntryCardDelegate::JournalEntryCardDelegate(const ThemeData& theme, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme) {}

QSize JournalEntryCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Without a width in the option, 600 stands in, which leaves 568 for the text after both
  // paddings.
  const int width = option.rect.width() > 0 ? option.rect.width() : 600;
  const QFont narrationFont = journalCardFont(theme_, 14, QFont::Normal);
  const int narrationLines =
      static_cast<int>(twoLinesOf(index.data(kNarrationRole).toString(), narrationFont, width - 2 * kEntryCardPadding).size());
  // Example: one narration line with a spacing of 17, two entry lines and no further row give 63 +
  // 17 + 40 + 46 = 166, and 178 with the gap.
  int height = kEntryCardPadding + 22 + 4 + narrationLines * QFontMetrics(narrationFont).lineSpacing() + 12 + 1 + 8;
  height += static_cast<int>(index.data(kLineLabelsRole).toStringList().size()) * kLineRow;
  if (!index.data(kMoreLinesRole).toString().isEmpty()) height += 16;
  height += 8 + 22 + kEntryCardPadding;
  return {width, height + kEntryCardGap};
}

void JournalEntryCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QRect card = option.rect.adjusted(0, 0, 0, -kEntryCardGap);
  QPainterPath shape;
  // The half-pixel inset centres the one-pixel outline on the pixels, which keeps its straight
  // edges sharp.
  shape.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  painter->fillPath(shape, ThemeStyle::color(theme_.colors.surface));
  painter->setPen(QPen(ThemeStyle::color(theme_.divider), 1));
  painter->drawPath(shape);

  const int left = card.left() + kEntryCardPadding;
  const int width = card.width() - 2 * kEntryCardPadding;
  int y = card.top() + kEntryCardPadding;

  // Number and date.
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->setFont(journalCardFont(theme_, 15, QFont::Bold));
  const QString date = index.data(kDateRole).toString();
  const QFont dateFont = journalCardFont(theme_, 12, QFont::Normal);
  // The date is measured first because the number gets what is left: with 568 in all and a date 70
  // wide, 486 after the space of 12.
  const int dateWidth = QFontMetrics(dateFont).horizontalAdvance(date);
  // The number must be elided before the date font is set, since the painter's metrics follow its
  // current font.
  painter->drawText(QRect(left, y, width - dateWidth - 12, 22), Qt::AlignLeft | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(index.data(kVoucherRole).toString(), Qt::ElideRight,
                                                      width - dateWidth - 12));
  painter->setFont(dateFont);
  painter->setPen(ThemeStyle::color(LedgerUiParts::smallTextColour(theme_)));
  painter->drawText(QRect(left + width - dateWidth, y, dateWidth, 22), Qt::AlignRight | Qt::AlignVCenter, date);
  y += 22 + 4;

  // Narration.
  const QFont narrationFont = journalCardFont(theme_, 14, QFont::Normal);
  painter->setFont(narrationFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  const int lineSpacing = QFontMetrics(narrationFont).lineSpacing();
  for (const QString& line : twoLinesOf(index.data(kNarrationRole).toString(), narrationFont, width)) {
    painter->drawText(QRect(left, y, width, lineSpacing), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += lineSpacing;
  }
  y += 12;
  painter->setPen(QPen(ThemeStyle::color(theme_.divider), 1));
  painter->drawLine(left, y, left + width, y);
  y += 1 + 8;

  // The first lines.
  const QStringList labels = index.data(kLineLabelsRole).toStringList();
  const QStringList amounts = index.data(kLineAmountsRole).toStringList();
  const QVariantList debits = index.data(kLineDebitsRole).toList();
  painter->setFont(journalCardFont(theme_, 12, QFont::Normal));
  // The labels decide how many rows are drawn, as in sizeHint(). A missing amount stays blank and
  // a missing flag takes the credit colour.
  for (qsizetype i = 0; i < labels.size(); ++i) {
    painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
    painter->drawText(QRect(left, y, width / 2, kLineRow), Qt::AlignLeft | Qt::AlignVCenter, labels[i]);
    const bool debit = i < debits.size() && debits[i].toBool();
    painter->setPen(ThemeStyle::color(debit ? theme_.customColors.success : theme_.colors.error));
    // The right half takes the odd pixel: a width of 569 splits into 284 and 285.
    painter->drawText(QRect(left + width / 2, y, width - width / 2, kLineRow), Qt::AlignRight | Qt::AlignVCenter,
                      i < amounts.size() ? amounts[i] : QString());
    y += kLineRow;
  }
  const QString more = index.data(kMoreLinesRole).toString();
  // The same test as in sizeHint(), so the total moves down by 16 only when that height was
  // reserved.
  if (!more.isEmpty()) {
    painter->setFont(journalCardFont(theme_, 10, QFont::Normal));
    painter->setPen(ThemeStyle::color(theme_.colors.primary));
    painter->drawText(QRect(left, y, width, 16), Qt::AlignLeft | Qt::AlignVCenter, more);
    y += 16;
  }
  y += 8;
  painter->setFont(journalCardFont(theme_, 14, QFont::Bold));
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->drawText(QRect(left, y, width, 22), Qt::AlignRight | Qt::AlignVCenter, index.data(kTotalRole).toString());
  // Pairs with save() at the top, so the pen, font and antialiasing set here do not carry over to
  // the next item.
  painter->restore();
}

}  // namespace quellix::app
