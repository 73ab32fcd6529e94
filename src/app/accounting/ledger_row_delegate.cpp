/*
 * Draws ledger rows straight from item data, without a widget per row. The group role decides both
 * the height given by sizeHint() and the painting routine chosen by paint(), so the two must keep
 * testing it the same way. Sizes come from the metrics and colours from the theme, both copied at
 * construction.
 */
#include "app/accounting/ledger_row_delegate.h"

#include <QAbstractItemView>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>
#include <QTreeView>

#include "app/accounting/ledger_ui_parts.h"
#include "app/kit/app_icons.h"
#include "app/theme/theme_style.h"

namespace quellix::app {

namespace {

// Starts from the theme's body font and overrides size and weight. The monospaced families are
// tried in order, and the style hint guides the substitute if none is installed.
QFont ledgerRowFont(const ThemeData& theme, int size, int weight, bool monospaced = false) {
  QFont font = ThemeStyle::font(theme.textTheme.bodyMedium);
  if (monospaced) {
    font.setFamilies({QStringLiteral("RobotoMono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::Monospace);
  }
  font.setPixelSize(size);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

}  // namespace

LedgerRowDelegate::LedgerRowDelegate(const ThemeData& theme, Metrics metrics, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), metrics_(metrics) {}

QSize LedgerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool group = index.data(kGroupRole).toBool();
  // Heights are fixed per kind of row, so no text is measured here. The texts have to fit the
  // height that the metrics give.
  return {option.rect.width(), group ? metrics_.groupHeight : metrics_.rowHeight};
}

void LedgerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The view uses one painter for many items, so the pen, font and render hint set here must not
  // leak into the next one.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (index.data(kGroupRole).toBool()) {
    paintGroup(painter, option, index);
  } else {
    paintRow(painter, option, index);
  }
  painter->restore();
}

void LedgerRowDelegate::paintGroup(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  // Leaves 4 pixels free above and below, so a 64-pixel group row holds a 56-pixel card and
  // neighbouring cards stay 8 pixels apart.
  const QRect area = option.rect.adjusted(0, 4, 0, -4);
  QPainterPath card;
  card.addRoundedRect(QRectF(area), 10, 10);
  painter->fillPath(card, ThemeStyle::color(withOpacity(theme_.colors.primary, theme_.isDark() ? 0.16 : 0.06)));

  const QColor primary = ThemeStyle::color(theme_.colors.primary);
  const int badge = 36;
  // Centred vertically. The picture below is 20 pixels wide, so drawing it 10 pixels left of and
  // above the badge's centre centres it in turn.
  const QRect badgeRect(area.left() + 12, area.center().y() - badge / 2, badge, badge);
  QPainterPath circle;
  circle.addEllipse(QRectF(badgeRect));
  painter->fillPath(circle, ThemeStyle::color(withOpacity(theme_.colors.primary, 0.14)));
  const QPixmap picture =
      LedgerUiParts::picturePixmap(index.data(kPictureRole).toString().toStdString(), primary, 20);
  painter->drawPixmap(badgeRect.center().x() - 10, badgeRect.center().y() - 10, picture);

  const int textLeft = badgeRect.right() + 12;
  const int arrowWidth = 28;
  // The width stops short of the 28 pixels kept for the arrow. The title sits on the bottom of its
  // box and the subtitle hangs from the top of its own, so the two lines meet near the middle of
  // the card.
  const QRect titleRect(textLeft, area.top() + 10, area.right() - arrowWidth - textLeft, area.height() / 2 - 6);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->setFont(ledgerRowFont(theme_, 15, QFont::Bold));
  painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignBottom,
                    painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                      titleRect.width()));
  const QRect subtitleRect(textLeft, area.center().y() + 2, titleRect.width(), area.height() / 2 - 8);
  painter->setPen(ThemeStyle::color(LedgerUiParts::smallTextColour(theme_)));
  painter->setFont(ledgerRowFont(theme_, 12, QFont::Normal));
  painter->drawText(subtitleRect, Qt::AlignLeft | Qt::AlignTop, index.data(kSubtitleRole).toString());

  bool expanded = false;
  // Expansion is state of the view, not of the model, so it is asked from the tree. In any other
  // view, or without a widget, the arrow points down.
  if (const auto* tree = qobject_cast<const QTreeView*>(option.widget)) expanded = tree->isExpanded(index);
  const QPixmap arrow = appIconPixmap(expanded ? QStringLiteral("chevron-up") : QStringLiteral("chevron-down"),
                                      ThemeStyle::color(LedgerUiParts::smallTextColour(theme_)), 18);
  painter->drawPixmap(area.right() - arrowWidth + 2, area.center().y() - 9, arrow);
}

void LedgerRowDelegate::paintRow(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const QRect area = option.rect;
  int left = area.left() + 16;
  if (index.data(kSubItemRole).toBool()) {
    const QPixmap arrow = appIconPixmap(QStringLiteral("chevron-right"),
                                        ThemeStyle::color(LedgerUiParts::smallTextColour(theme_)), 16);
    painter->drawPixmap(left + 8, area.center().y() - 8, arrow);
    // The 16-pixel arrow starts 8 pixels in, which leaves 12 pixels before the text: 8 + 16 + 12 =
    // 36.
    left += 36;
  }
  const QString amount = index.data(kAmountRole).toString();
  const QFont amountFont = ledgerRowFont(theme_, metrics_.amountSize, QFont::Bold);
  // The amount is measured first and gets its full width; the title and subtitle share what is
  // left and are elided. In a row 400 pixels wide starting at 0, `right` is 383, so an amount of
  // 90 leaves 383 - 90 - 16 - 16 = 261. The lower bound of 0 covers rows too narrow for both.
  const int amountWidth = QFontMetrics(amountFont).horizontalAdvance(amount);
  const int right = area.right() - 16;
  const int textWidth = std::max(0, right - amountWidth - 16 - left);

  const QString subtitle = index.data(kSubtitleRole).toString();
  const QFont titleFont = ledgerRowFont(theme_, metrics_.titleSize, subtitle.isEmpty() ? QFont::Normal : QFont::DemiBold);
  painter->setFont(titleFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  // Eliding uses the painter's current font, so the title font has to be set before this.
  const QString title = painter->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                          textWidth);
  if (subtitle.isEmpty()) {
    painter->drawText(QRect(left, area.top(), textWidth, area.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
  } else {
    // With two lines, each takes about half the row: the title rests on the middle and the
    // subtitle starts 3 pixels below it. A row without a subtitle centres its title over the full
    // height instead.
    painter->drawText(QRect(left, area.top(), textWidth, area.height() / 2), Qt::AlignLeft | Qt::AlignBottom, title);
    painter->setFont(ledgerRowFont(theme_, metrics_.subtitleSize, QFont::Normal, metrics_.monospacedSubtitle));
    painter->setPen(ThemeStyle::color(withOpacity(LedgerUiParts::smallTextColour(theme_), 0.6)));
    painter->drawText(QRect(left, area.center().y() + 3, textWidth, area.height() / 2 - 3),
                      Qt::AlignLeft | Qt::AlignTop,
                      painter->fontMetrics().elidedText(subtitle, Qt::ElideRight, textWidth));
  }
  painter->setFont(amountFont);
  // A missing colour is recognised by an invalid variant, not by the value 0, so any stored number
  // counts as a colour.
  const QVariant colour = index.data(kAmountColourRole);
  painter->setPen(ThemeStyle::color(colour.isValid() ? static_cast<Argb>(colour.toULongLong())
                                                     : theme_.colors.onSurface));
  painter->drawText(QRect(right - amountWidth, area.top(), amountWidth, area.height()),
                    Qt::AlignRight | Qt::AlignVCenter, amount);

  // Thin dividers between rows, inset 16 pixels at both ends.
  if (metrics_.dividers && index.row() + 1 < index.model()->rowCount(index.parent())) {
    // Reached only when a sibling follows under the same parent, so the last row of a list, or of
    // a group in a tree, has no line.
    painter->setPen(QPen(ThemeStyle::color(theme_.divider), 1));
    painter->drawLine(area.left() + 16, area.bottom(), area.right() - 16, area.bottom());
  }
}

}  // namespace quellix::app
