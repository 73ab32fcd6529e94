#pragma once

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
  void setTheme(const ThemeData& theme) { theme_ = theme; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kRowHeight = 64;  // a list row with its 8 px gap

 private:
  void paintCard(QPainter* painter, QRect rect, int row) const;
  void paintRow(QPainter* painter, QRect rect, int row) const;
  // Draws the badge with its right edge at `right`, centred on `centreY`; gives its left edge.
  int paintBadge(QPainter* painter, int right, int centreY, int row, bool large) const;
  void paintIcon(QPainter* painter, QRect box, int iconSize, bool out) const;

  ThemeData theme_;
  const AppLocalizations& l10n_;
  const ProductGridModel& model_;
  PosViewMode mode_ = PosViewMode::grid;
  QSizeF card_{200, 220};
  int step_ = 216;
  std::optional<MoneyFormat> money_;
};

}  // namespace quellix::app
