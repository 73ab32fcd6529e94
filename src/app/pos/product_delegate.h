#pragma once

#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <optional>

#include "app/theme/theme_data.h"
#include "core/formatting/money_format.h"
#include "core/screens/pos/pos_view_mode.h"

namespace quellix {
class AppLocalizations;
}

namespace quellix::app {

class ProductGridModel;

// Paints a product as a grid card or a list row: tint and icon box, name, SKU, price and the
// stock badge, without a widget of its own.
class ProductDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ProductDelegate(const ThemeData& theme, const AppLocalizations& l10n, const ProductGridModel& model,
                  QObject* parent = nullptr);

  void setMode(PosViewMode mode) { mode_ = mode; }
  // The grid's card size and the width of one step of the view's grid (the width over the columns).
  void setGrid(QSizeF card, int step) {
    card_ = card;
    step_ = step;
  }
  void setMoney(MoneyFormat money) { money_ = std::move(money); }
  void setTheme(const ThemeData& theme);

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kRowHeight = 64;  // a list row with its 8 px gap

 private:
  enum class Kind { compactCard, card, row };
  // A card's or a row's fonts with their line heights.
  struct Face {
    QFont name, sku, price, badge;
    int nameH = 0, skuH = 0, priceH = 0, badgeH = 0;
  };
  const Face& face(Kind kind) const;

  void paintCard(QPainter* painter, QRect rect, int row) const;
  void paintRow(QPainter* painter, QRect rect, int row) const;
  // Draws the badge with its right edge at `right`, centred on `centreY`; gives its left edge.
  int paintBadge(QPainter* painter, int right, int centreY, int row, const Face& face, bool large) const;
  void paintIcon(QPainter* painter, QRect box, int iconSize, bool out) const;

  // What every card of a size shares: shadow, surface, tinted top and parcel, drawn once into a
  // pixmap that each card then copies. Painting the rounded shapes of a whole screenful of cards
  // anew cost more than everything else on it.
  const QPixmap& background(QSize size, bool out, bool list, qreal ratio) const;
  void drawBackground(QPainter* painter, QSize size, bool out, bool list) const;
  // The height of a card's lower part: name, SKU, price and their padding.
  int lowerHeight(bool compact) const;

  ThemeData theme_;
  const AppLocalizations& l10n_;
  const ProductGridModel& model_;
  PosViewMode mode_ = PosViewMode::grid;
  QSizeF card_{200, 220};
  int step_ = 216;
  std::optional<MoneyFormat> money_;

  struct Background {
    QSize size;
    bool out = false;
    bool list = false;
    qreal ratio = 0;
    QPixmap pixmap;
  };
  mutable std::optional<Face> faces_[3];  // by Kind
  mutable std::vector<Background> backgrounds_;
};

}  // namespace quellix::app
