/*
 * Paints one product row straight onto the list view and tells the view how tall a row is. paint()
 * reads the product from the model by row number, turns it into ProductTileText, and lays the row
 * out from both ends: avatar on the left, price on the right, the two text lines in the space
 * between. The separation, hovered row and money formatter are plain state set from outside, so
 * whoever changes one must also ask the view to repaint.
 */
#include "app/inventory/product_list_tile.h"

#include <QPainter>

#include "app/inventory/product_list_model.h"
#include "app/theme/theme_style.h"
#include "core/screens/inventory/product_tile_text.h"

namespace quellix::app {

namespace {

QFont tileFont(const TextStyle& style, int pixelSize, int weight) {
  QFont font = ThemeStyle::font(style);
  font.setPixelSize(pixelSize);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

QString tileText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The theme is copied, but the model is held by reference and must live as long as rows are
// painted or priced.
ProductListTile::ProductListTile(const ThemeData& theme, const ProductListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), model_(model) {}

// No width of its own: the list lays each row across its whole width.
QSize ProductListTile::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return {0, rowStep()};
}

// Empty until a money formatter is set, and for a row outside the model. The row check comes first
// because product() throws on a bad row.
QString ProductListTile::priceText(int row) const {
  if (!money_ || row < 0 || row >= model_.rowCount()) return {};
  return tileText(money_->format(model_.product(row).sellingPrice));
}

void ProductListTile::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= model_.rowCount()) return;
  const Product& product = model_.product(index.row());
  const ProductTileText text = ProductTileText::of(product);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);

  QRect tile(option.rect.left(), option.rect.top(), option.rect.width(), kTileHeight);
  const bool hovered = index.row() == hovered_;
  // A gap row is 72 px high but only 64 are painted; the other 8 stay clear and form the space
  // between cards.
  if (separation_ == Separation::gap) {
    tile.adjust(0, 0, -1, 0);
    painter->setPen(QPen(ThemeStyle::color(withOpacity(theme_.divider, 0.10)), 1));
    painter->setBrush(ThemeStyle::color(hovered ? withOpacity(theme_.colors.primary, 0.04) : theme_.colors.surface));
    // The half-pixel inset puts the centre of the 1-px pen in the middle of a pixel, so the
    // antialiased border stays sharp instead of spreading over two pixels.
    painter->drawRoundedRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
  } else {
    if (hovered) painter->fillRect(tile, ThemeStyle::color(withOpacity(theme_.colors.primary, 0.04)));
    if (index.row() + 1 < model_.rowCount()) {
      // The line lies just below the 64-px tile, on the extra pixel that rowStep() adds in divider
      // mode. The last row leaves that pixel empty.
      painter->fillRect(QRect(tile.left(), tile.bottom() + 1, tile.width(), 1), ThemeStyle::color(theme_.divider));
    }
  }

  // Avatar: radius 20, the primary colour at 10 % behind the initial in the primary colour.
  const QRect inner = tile.adjusted(16, 8, -16, -8);
  // For a row at y = 0 the inner rectangle spans 8 to 55 and its centre rounds down to 31, so the
  // avatar starts at 12 and leaves 12 px above and below.
  const QRect avatar(inner.left(), inner.center().y() - 19, 40, 40);
  painter->setPen(Qt::NoPen);
  painter->setBrush(ThemeStyle::color(withOpacity(theme_.colors.primary, 0.10)));
  painter->drawEllipse(avatar);
  painter->setFont(tileFont(theme_.textTheme.titleMedium, 16, QFont::Bold));
  painter->setPen(ThemeStyle::color(theme_.colors.primary));
  painter->drawText(avatar, Qt::AlignCenter, tileText(text.initials));

  const QString price = priceText(index.row());
  const QFont priceFont = tileFont(theme_.textTheme.titleMedium, 16, QFont::Bold);
  const int priceWidth = QFontMetrics(priceFont).horizontalAdvance(price);
  // QRect::right() is the last pixel inside, hence the + 1. In a divider row 300 px wide, a 60-px
  // price starts at 284 - 60 = 224.
  const QRect priceRect(inner.right() + 1 - priceWidth, inner.top(), priceWidth, inner.height());
  painter->setFont(priceFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->drawText(priceRect, Qt::AlignRight | Qt::AlignVCenter, price);

  const int textLeft = avatar.right() + 1 + 16;
  // Continuing that example, the text starts at 72 and gets 224 - 16 - 72 = 136 px. A row too
  // narrow for both gives 0, never a negative width.
  const int textWidth = std::max(0, priceRect.left() - 16 - textLeft);
  const QFont titleFont = tileFont(theme_.textTheme.bodyLarge, static_cast<int>(theme_.textTheme.bodyLarge.size), QFont::Bold);
  // Bold text is wider, so the weight is settled before this font is used to measure and shorten
  // the subtitle.
  const QFont subtitleFont = tileFont(theme_.textTheme.bodyMedium, 13, text.lowStock ? QFont::Bold : QFont::Normal);
  const int titleHeight = QFontMetrics(titleFont).height();
  const int subtitleHeight = QFontMetrics(subtitleFont).height();
  const int top = inner.center().y() - (titleHeight + 2 + subtitleHeight) / 2;
  painter->setFont(titleFont);
  painter->setPen(ThemeStyle::color(theme_.colors.onSurface));
  painter->drawText(QRect(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(titleFont).elidedText(tileText(text.title), Qt::ElideRight, textWidth));
  painter->setFont(subtitleFont);
  painter->setPen(ThemeStyle::color(text.lowStock ? theme_.colors.error : theme_.colors.onSurfaceVariant));
  painter->drawText(QRect(textLeft, top + titleHeight + 2, textWidth, subtitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(subtitleFont).elidedText(tileText(text.subtitle), Qt::ElideRight, textWidth));
  painter->restore();
}

}  // namespace quellix::app
