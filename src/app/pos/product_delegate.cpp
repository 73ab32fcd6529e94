#include "app/pos/product_delegate.h"

#include <QPainter>
#include <QPainterPath>

#include "app/pos/product_grid_model.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"

namespace quellix::app {

namespace {

QColor themeColourAt(Argb argb, double opacity) {
  QColor colour = ThemeStyle::color(argb);
  colour.setAlphaF(static_cast<float>(opacity));
  return colour;
}

QFont fontOf(const TextStyle& style, double size, bool bold) {
  QFont font = ThemeStyle::font(style);
  font.setPixelSize(static_cast<int>(size));
  if (bold) font.setWeight(QFont::Bold);
  return font;
}

}  // namespace

ProductDelegate::ProductDelegate(const ThemeData& theme, const AppLocalizations& l10n, const ProductGridModel& model,
                                 QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), l10n_(l10n), model_(model) {}

QSize ProductDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // A list row has no width of its own: the list lays it across its whole width.
  if (mode_ == PosViewMode::list) return {0, kRowHeight};
  return {step_, static_cast<int>(card_.height()) + 16};
}

void ProductDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (mode_ == PosViewMode::grid) {
    // The view steps by the width over the columns; each card sits at its column times its own
    // width plus the 16 px spacing, so the spacing is exact and the last card ends at the edge.
    const int column = step_ > 0 ? (option.rect.left() + step_ / 2) / step_ : 0;
    const int left = static_cast<int>(column * (card_.width() + 16));
    paintCard(painter, QRect(left, option.rect.top(), static_cast<int>(card_.width()), static_cast<int>(card_.height())),
              index.row());
  } else {
    paintRow(painter, option.rect.adjusted(0, 0, -4, -8), index.row());
  }
  painter->restore();
}

void ProductDelegate::paintIcon(QPainter* painter, QRect box, int iconSize, bool out) const {
  // A parcel: the inventory mark of the cards.
  const QColor ink = out ? themeColourAt(theme_.colors.onSurface, 0.38) : themeColourAt(theme_.colors.primary, 0.5);
  QRect glyph(0, 0, iconSize, iconSize * 4 / 5);
  glyph.moveCenter(box.center());
  painter->setPen(QPen(ink, std::max(2, iconSize / 14)));
  painter->setBrush(Qt::NoBrush);
  painter->drawRoundedRect(glyph, 3, 3);
  painter->drawLine(glyph.left(), glyph.top() + glyph.height() / 3, glyph.right(), glyph.top() + glyph.height() / 3);
  painter->drawLine(glyph.center().x(), glyph.top(), glyph.center().x(), glyph.top() + glyph.height() / 3);
}

int ProductDelegate::paintBadge(QPainter* painter, int right, int centreY, int row, bool large) const {
  const StockBadge badge = model_.badge(row);
  Argb colour = theme_.customColors.success;
  QColor fill = large ? themeColourAt(theme_.customColors.success, 0.1) : themeColourAt(0xFF10B981, 0.1);
  if (badge.level == StockLevel::out) {
    colour = theme_.colors.error;
    fill = themeColourAt(colour, 0.1);
  } else if (badge.level == StockLevel::low) {
    colour = theme_.colors.tertiary != 0 ? theme_.colors.tertiary : theme_.colors.secondary;
    fill = themeColourAt(colour, 0.1);
  }
  const QString text = QString::fromStdString(l10n_.nLeft(badge.count));
  const QFont font = fontOf(theme_.textTheme.labelSmall, large ? 11 : 10, true);
  const QFontMetrics metrics(font);
  const int padX = large ? 8 : 6;
  const int padY = large ? 4 : 2;
  QRect box(0, 0, metrics.horizontalAdvance(text) + 2 * padX, metrics.height() + 2 * padY);
  box.moveRight(right);
  box.moveTop(centreY - box.height() / 2);
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawRoundedRect(box, large ? 8 : 4, large ? 8 : 4);
  painter->setFont(font);
  painter->setPen(ThemeStyle::color(colour));
  painter->drawText(box, Qt::AlignCenter, text);
  return box.left();
}

void ProductDelegate::paintCard(QPainter* painter, QRect rect, int row) const {
  const Product& p = model_.product(row);
  const bool out = !model_.badge(row).canTap();
  const bool compact = rect.height() < 220;
  // Elevation 2: a soft shadow under the card.
  painter->setPen(Qt::NoPen);
  painter->setBrush(themeColourAt(0xFF000000, theme_.isDark() ? 0.35 : 0.08));
  painter->drawRoundedRect(rect.adjusted(0, 2, 0, 2), 12, 12);
  painter->setBrush(ThemeStyle::color(theme_.colors.surface));
  painter->drawRoundedRect(rect, 12, 12);

  const int pad = compact ? 8 : 10;
  const QFont nameFont = fontOf(theme_.textTheme.titleSmall, compact ? 12 : 14, true);
  const QFont skuFont = fontOf(theme_.textTheme.bodySmall, theme_.textTheme.bodySmall.size, false);
  const QFont priceFont = fontOf(theme_.textTheme.titleSmall, compact ? 12 : 14, true);
  const int nameH = QFontMetrics(nameFont).height();
  const int skuH = QFontMetrics(skuFont).height();
  const int priceH = QFontMetrics(priceFont).height() + 4;
  const int lowerH = pad * 2 + nameH + 2 + skuH + (compact ? 4 : 6) + priceH;

  QRect upper(rect.left(), rect.top(), rect.width(), std::max(0, rect.height() - lowerH));
  QPainterPath top;
  top.addRoundedRect(upper.adjusted(0, 0, 0, 12), 12, 12);
  QPainterPath clip;
  clip.addRect(upper);
  painter->setBrush(out ? themeColourAt(theme_.colors.onSurface, 0.1 * 0.38) : themeColourAt(theme_.colors.primary, 0.05));
  painter->drawPath(top.intersected(clip));
  paintIcon(painter, upper, compact ? 32 : 48, out);

  int y = upper.bottom() + 1 + pad;
  const int left = rect.left() + pad;
  const int width = rect.width() - 2 * pad;
  painter->setFont(nameFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->drawText(QRect(left, y, width, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont).elidedText(QString::fromStdString(p.name), Qt::ElideRight, width));
  y += nameH + 2;
  painter->setFont(skuFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
  painter->drawText(QRect(left, y, width, skuH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(skuFont).elidedText(QString::fromStdString(p.sku), Qt::ElideRight, width));
  y += skuH + (compact ? 4 : 6);
  const int badgeLeft = paintBadge(painter, left + width, y + priceH / 2, row, false);
  const int priceWidth = std::max(0, badgeLeft - 4 - left);
  painter->setFont(priceFont);
  painter->setPen(ThemeStyle::color(theme_.colors.primary));
  const QString price = money_ ? QString::fromStdString(money_->format(p.sellingPrice)) : QString();
  painter->drawText(QRect(left, y, priceWidth, priceH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(priceFont).elidedText(price, Qt::ElideRight, priceWidth));
}

void ProductDelegate::paintRow(QPainter* painter, QRect rect, int row) const {
  const Product& p = model_.product(row);
  const bool out = !model_.badge(row).canTap();
  painter->setPen(Qt::NoPen);
  painter->setBrush(themeColourAt(0xFF000000, theme_.isDark() ? 0.3 : 0.06));
  painter->drawRoundedRect(rect.adjusted(0, 1, 0, 1), 12, 12);
  painter->setBrush(ThemeStyle::color(theme_.colors.surface));
  painter->drawRoundedRect(rect, 12, 12);

  const QRect inner = rect.adjusted(12, 10, -12, -10);
  QRect box(inner.left(), 0, 44, 44);
  box.moveTop(inner.center().y() - 22);
  painter->setBrush(out ? themeColourAt(theme_.colors.onSurface, 0.1 * 0.38) : themeColourAt(theme_.colors.primary, 0.05));
  painter->drawRoundedRect(box, 8, 8);
  paintIcon(painter, box, 24, out);

  const int badgeLeft = paintBadge(painter, inner.right(), inner.center().y(), row, true);
  const QFont priceFont = fontOf(theme_.textTheme.titleSmall, 14, true);
  const QString price = money_ ? QString::fromStdString(money_->format(p.sellingPrice)) : QString();
  const int priceWidth = QFontMetrics(priceFont).horizontalAdvance(price);
  const QRect priceRect(badgeLeft - 12 - priceWidth, inner.top(), priceWidth, inner.height());
  painter->setFont(priceFont);
  painter->setPen(ThemeStyle::color(theme_.colors.primary));
  painter->drawText(priceRect, Qt::AlignVCenter | Qt::AlignRight, price);

  const int textLeft = box.right() + 1 + 12;
  const int textWidth = std::max(0, priceRect.left() - 12 - textLeft);
  const QFont nameFont = fontOf(theme_.textTheme.titleSmall, 14, true);
  const QFont skuFont = fontOf(theme_.textTheme.bodySmall, theme_.textTheme.bodySmall.size, false);
  const int nameH = QFontMetrics(nameFont).height();
  const int skuH = QFontMetrics(skuFont).height();
  const int top = inner.center().y() - (nameH + 2 + skuH) / 2;
  painter->setFont(nameFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->drawText(QRect(textLeft, top, textWidth, nameH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont).elidedText(QString::fromStdString(p.name), Qt::ElideRight, textWidth));
  painter->setFont(skuFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurfaceVariant));
  painter->drawText(QRect(textLeft, top + nameH + 2, textWidth, skuH), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(skuFont).elidedText(QString::fromStdString(p.sku), Qt::ElideRight, textWidth));
}

}  // namespace quellix::app
