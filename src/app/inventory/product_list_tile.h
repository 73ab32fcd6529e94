#pragma once

#include <QStyledItemDelegate>
#include <memory>

#include "app/theme/theme_data.h"
#include "core/formatting/org_money_formatters.h"

namespace quellix::app {

class ProductListModel;

// The row that stands for a product in the product lists: a round avatar with the name's first
// letter, the name, "SKU: … • Stock: … unit" (bold in the error colour at or below the low-stock
// level) and the selling price in the organisation's money format.
//
// It is painted by the list's view, never a widget per row. Lists use it through ProductListView,
// which also does what a tap means in a ProductTileMode:
//
//   auto* list = new ProductListView(context, ProductTileMode::detail);  // tap: detail dialog
//   list->setProducts(lowStockProducts);                                  // copies them
//   // or, over a list that lives elsewhere: list->showProducts(pointers);
//   // ProductTileMode::edit pushes "/inventory/edit" with the Product as the route's extra.
//
// The view follows the organisation's currency by itself.
class ProductListTile : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // Flat rows with a 1-px divider between them (inside a card), or cards 8 px apart.
  enum class Separation { divider, gap };

  ProductListTile(const ThemeData& theme, const ProductListModel& model, QObject* parent = nullptr);

  void setSeparation(Separation separation) { separation_ = separation; }
  Separation separation() const { return separation_; }
  void setMoney(std::shared_ptr<const OrgMoneyFormatters> money) { money_ = std::move(money); }
  void setTheme(const ThemeData& theme) { theme_ = theme; }
  // The row under the mouse, drawn lightly tinted; -1 for none.
  void setHoveredRow(int row) { hovered_ = row; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kTileHeight = 64;
  int rowStep() const { return kTileHeight + (separation_ == Separation::gap ? 8 : 1); }
  // The price text of a row as painted, for tests.
  QString priceText(int row) const;

 private:
  ThemeData theme_;
  const ProductListModel& model_;
  Separation separation_ = Separation::divider;
  std::shared_ptr<const OrgMoneyFormatters> money_;
  int hovered_ = -1;
};

}  // namespace quellix::app
