#include "app/pos/product_delegate.h"

#include <QPainter>

#include "app/kit/view_parts.h"
#include "app/pos/product_grid_model.h"
#include "app/theme/theme_style.h"
#include "core/l10n/app_localizations.h"
#include "core/screens/pos/pos_grid_layout.h"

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

void ProductDelegate::setTheme(const ThemeData& theme) {
  theme_ = theme;
  for (auto& face : faces_) face.reset();
  backgrounds_.clear();
}

QSize ProductDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  // A list row has no width of its own: the list lays it across its whole width.
  if (mode_ == PosViewMode::list) return {0, kRowHeight};
  return {step_, static_cast<int>(card_.height()) + 16};
}

const ProductDelegate::Face& ProductDelegate::face(Kind kind) const {
  std::optional<Face>& slot = faces_[static_cast<int>(kind)];
  if (slot) return *slot;
  const bool compact = kind == Kind::compactCard;
  Face face;
  face.name = fontOf(theme_.textTheme.titleSmall, compact ? 12 : 14, true);
  face.sku = fontOf(theme_.textTheme.bodySmall, theme_.textTheme.bodySmall.size, false);
  face.price = fontOf(theme_.textTheme.titleSmall, compact ? 12 : 14, true);
  face.badge = fontOf(theme_.textTheme.labelSmall, kind == Kind::row ? 11 : 10, true);
  const QFontMetrics name(face.name), sku(face.sku), price(face.price), badge(face.badge);
  face.nameH = name.height();
  face.skuH = sku.height();
  face.priceH = price.height() + 4;
  face.badgeH = badge.height();
  return slot.emplace(std::move(face));
}

int ProductDelegate::lowerHeight(bool compact) const {
  const Face& f = face(compact ? Kind::compactCard : Kind::card);
  const int pad = compact ? 8 : 10;
  return pad * 2 + f.nameH + 2 + f.skuH + (compact ? 4 : 6) + f.priceH;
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

void ProductDelegate::drawBackground(QPainter* painter, QSize size, bool out, bool list) const {
  const QRect rect(QPoint(0, 0), size);
  const QColor tint =
      out ? themeColourAt(theme_.colors.onSurface, 0.1 * 0.38) : themeColourAt(theme_.colors.primary, 0.05);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  if (list) {
    painter->setBrush(themeColourAt(0xFF000000, theme_.isDark() ? 0.3 : 0.06));
    painter->drawRoundedRect(rect.adjusted(0, 1, 0, 1), 12, 12);
    painter->setBrush(ThemeStyle::color(theme_.colors.surface));
    painter->drawRoundedRect(rect, 12, 12);
    const QRect inner = rect.adjusted(12, 10, -12, -10);
    QRect box(inner.left(), 0, 44, 44);
    box.moveTop(inner.center().y() - 22);
    painter->setBrush(tint);
    painter->drawRoundedRect(box, 8, 8);
    paintIcon(painter, box, 24, out);
    return;
  }
  // Elevation 2: a soft shadow under the card.
  painter->setBrush(themeColourAt(0xFF000000, theme_.isDark() ? 0.35 : 0.08));
  painter->drawRoundedRect(rect.adjusted(0, 2, 0, 2), 12, 12);
  painter->setBrush(ThemeStyle::color(theme_.colors.surface));
  painter->drawRoundedRect(rect, 12, 12);
  const bool compact = PosGridLayout::isCompact(size.height());
  const QRect upper(0, 0, size.width(), std::max(0, size.height() - lowerHeight(compact)));
  // The tinted top keeps the card's rounded top corners and ends square.
  painter->save();
  painter->setClipRect(upper);
  painter->setBrush(tint);
  painter->drawRoundedRect(upper.adjusted(0, 0, 0, 12), 12, 12);
  painter->restore();
  paintIcon(painter, upper, compact ? 32 : 48, out);
}

const QPixmap& ProductDelegate::background(QSize size, bool out, bool list, qreal ratio) const {
  for (const Background& kept : backgrounds_) {
    if (kept.size == size && kept.out == out && kept.list == list && kept.ratio == ratio) return kept.pixmap;
  }
  // A few are kept: in and out of stock, for the size the grid has now and the one it had.
  if (backgrounds_.size() >= 4) backgrounds_.erase(backgrounds_.begin());
  QPixmap pixmap(QSize(size.width(), size.height() + 2) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  drawBackground(&painter, size, out, list);
  painter.end();
  backgrounds_.push_back({size, out, list, ratio, std::move(pixmap)});
  return backgrounds_.back().pixmap;
}

int ProductDelegate::paintBadge(QPainter* painter, int right, int centreY, int row, const Face& face,
                                bool large) const {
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
  const int padX = large ? 8 : 6;
  const int padY = large ? 4 : 2;
  QRect box(0, 0, QFontMetrics(face.badge).horizontalAdvance(text) + 2 * padX, face.badgeH + 2 * padY);
  box.moveRight(right);
  box.moveTop(centreY - box.height() / 2);
  painter->setPen(Qt::NoPen);
  painter->setBrush(fill);
  painter->drawRoundedRect(box, large ? 8 : 4, large ? 8 : 4);
  painter->setFont(face.badge);
  painter->setPen(ThemeStyle::color(colour));
  painter->drawText(box, Qt::AlignCenter, text);
  return box.left();
}

void ProductDelegate::paintCard(QPainter* painter, QRect rect, int row) const {
  const Product& p = model_.product(row);
  const bool out = !model_.badge(row).canTap();
  const bool compact = PosGridLayout::isCompact(rect.height());
  const Face& f = face(compact ? Kind::compactCard : Kind::card);
  painter->drawPixmap(rect.topLeft(), background(rect.size(), out, false, painter->device()->devicePixelRatio()));

  const int pad = compact ? 8 : 10;
  int y = rect.bottom() + 1 - lowerHeight(compact) + pad;
  const int left = rect.left() + pad;
  const int width = rect.width() - 2 * pad;
  ViewParts::paintText(painter, QRect(left, y, width, f.nameH), QString::fromStdString(p.name), f.name,
                       ThemeStyle::color(theme_.colors.onSurface));
  y += f.nameH + 2;
  ViewParts::paintText(painter, QRect(left, y, width, f.skuH), QString::fromStdString(p.sku), f.sku,
                       ThemeStyle::color(theme_.colors.onSurfaceVariant));
  y += f.skuH + (compact ? 4 : 6);
  const int badgeLeft = paintBadge(painter, left + width, y + f.priceH / 2, row, f, false);
  const int priceWidth = std::max(0, badgeLeft - 4 - left);
  const QString price = money_ ? QString::fromStdString(money_->format(p.sellingPrice)) : QString();
  ViewParts::paintText(painter, QRect(left, y, priceWidth, f.priceH), price, f.price,
                       ThemeStyle::color(theme_.colors.primary));
}

void ProductDelegate::paintRow(QPainter* painter, QRect rect, int row) const {
  const Product& p = model_.product(row);
  const bool out = !model_.badge(row).canTap();
  const Face& f = face(Kind::row);
  painter->drawPixmap(rect.topLeft(), background(rect.size(), out, true, painter->device()->devicePixelRatio()));

  const QRect inner = rect.adjusted(12, 10, -12, -10);
  const int badgeLeft = paintBadge(painter, inner.right(), inner.center().y(), row, f, true);
  const QString price = money_ ? QString::fromStdString(money_->format(p.sellingPrice)) : QString();
  const int priceWidth = QFontMetrics(f.price).horizontalAdvance(price);
  const int priceLeft = badgeLeft - 12 - priceWidth;
  painter->setFont(f.price);
  painter->setPen(ThemeStyle::color(theme_.colors.primary));
  painter->drawText(QRect(priceLeft, inner.top(), priceWidth, inner.height()), Qt::AlignVCenter | Qt::AlignRight,
                    price);

  const int textLeft = inner.left() + 44 + 12;
  const int textWidth = std::max(0, priceLeft - 12 - textLeft);
  const int top = inner.center().y() - (f.nameH + 2 + f.skuH) / 2;
  ViewParts::paintText(painter, QRect(textLeft, top, textWidth, f.nameH), QString::fromStdString(p.name), f.name,
                       ThemeStyle::color(theme_.colors.onSurface));
  ViewParts::paintText(painter, QRect(textLeft, top + f.nameH + 2, textWidth, f.skuH), QString::fromStdString(p.sku),
                       f.sku, ThemeStyle::color(theme_.colors.onSurfaceVariant));
}

}  // namespace quellix::app
