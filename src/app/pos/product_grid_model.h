#pragma once

#include <QAbstractListModel>
#include <vector>

#include "core/inventory/product_search_index.h"
#include "core/model/product.h"
#include "core/screens/pos/product_availability.h"

namespace quellix::app {

// The point-of-sale products as one Qt list model, shown as grid cards or list rows. The badges
// read one shared product→cart-quantity map, so a cart change is one pass over the cart and one
// change notice, whatever the size of the catalogue.
class ProductGridModel : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  // Shows `products`, a selection over the shared product snapshot: a keystroke over a large
  // catalogue copies no product, and the selection keeps its snapshot alive.
  void setProducts(ProductSelection products);
  // Shows `products` when they are the products shown, in the same order, with some figures
  // changed (a sale lowered a stock), perhaps followed by more (the rest of a list whose first
  // screenful is shown): only the rows whose card changed are told, and the new rows added, so
  // the view keeps its layout and scroll position. Returns false, changing nothing, for other
  // products. `products` must be a selection for the same search as the one shown.
  bool refreshProducts(ProductSelection products);
  // Tells the view of the products whose cart quantity changed, and of no other.
  void setAvailability(ProductAvailability availability);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  const Product& product(int row) const { return products_.at(static_cast<size_t>(row)); }
  StockBadge badge(int row) const { return availability_.badge(product(row)); }
  const ProductSelection& products() const { return products_; }

 private:
  ProductSelection products_;
  ProductAvailability availability_;
};

}  // namespace quellix::app
