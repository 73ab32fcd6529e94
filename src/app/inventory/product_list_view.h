#pragma once

#include <QListView>
#include <vector>

#include "app/inventory/product_list_tile.h"
#include "app/shell/screen_context.h"
#include "core/screens/inventory/product_tile_mode.h"
#include "core/model/product.h"
#include "core/state/state.h"

namespace quellix::app {

class ProductListModel;

// A list of products drawn as ProductListTile rows; a tap does what the mode says (see
// product_list_tile.h). One view over one model, whatever the number of products.
class ProductListView : public QListView {
  Q_OBJECT

 public:
  ProductListView(const ScreenContext& context, ProductTileMode mode, QWidget* parent = nullptr);

  void setProducts(std::vector<Product> products);
  // The products stay the caller's and must live until the next call.
  void showProducts(std::vector<const Product*> rows);

  void setSeparation(ProductListTile::Separation separation);
  // For a list inside a page that scrolls as one: the view takes the height of all its rows
  // plus `bottomSpace` and never scrolls itself.
  void setFitsContents(bool fits, int bottomSpace = 0);

  // What a tap on the row does: the product form (edit) or the detail dialog (detail).
  void tapRow(int row);

  ProductTileMode mode() const { return mode_; }
  ProductListModel* productModel() const { return model_; }
  ProductListTile* tile() const { return tile_; }

 protected:
  void leaveEvent(QEvent* event) override;

 private:
  void refit();

  ScreenContext context_;
  ProductTileMode mode_;
  ProductListModel* model_;
  ProductListTile* tile_;
  Subscription money_;
  bool fits_ = false;
  int bottomSpace_ = 0;
};

}  // namespace quellix::app
