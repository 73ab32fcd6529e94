/*
 * Joins a product model and a tile delegate into one scrolling list and turns clicks into
 * navigation or a dialog. New products go to the model, while hover, separation and currency go to
 * the tile, followed by a viewport update because the tile cannot repaint itself. When the view is
 * sized to its contents, changes of rows or separation pass through refit(), which relies on the
 * same row step that the tile reports as its size hint.
 */
#include "app/inventory/product_list_view.h"

#include <any>

#include "app/inventory/product_detail_dialog.h"
#include "app/inventory/product_list_model.h"
#include "app/theme/widget_style_sheet.h"
#include "core/navigation/app_router.h"
#include "core/storage/formatting_providers.h"

namespace quellix::app {

ProductListView::ProductListView(const ScreenContext& context, ProductTileMode mode, QWidget* parent)
    : QListView(parent), context_(context), mode_(mode) {
  setObjectName(QStringLiteral("productList"));
  model_ = new ProductListModel(this);
  // The tile keeps a reference to the model, so the model has to be created first.
  tile_ = new ProductListTile(*context.theme, *model_, this);
  setModel(model_);
  setItemDelegate(tile_);
  // Lets Qt measure one row and reuse the result for all, which holds because the tile's size hint
  // ignores the index.
  setUniformItemSizes(true);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::NoSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt emits entered() without a pressed button only while mouse tracking is on; the hover tint
  // depends on it.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  viewport()->setAutoFillBackground(false);
  setWidgetStyleSheet(this, QStringLiteral("QListView { background: transparent; border: none; }"));
  connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) tapRow(index.row());
  });
  connect(this, &QListView::entered, this, [this](const QModelIndex& index) {
    tile_->setHoveredRow(index.isValid() ? index.row() : -1);
    viewport()->update();
  });
  tile_->setMoney(context.container->read(orgMoneyFormattersProvider));
  // The read above covers the first paint and this covers later changes. Prices are formatted
  // while painting, so a repaint is enough and the model stays untouched.
  money_ = context.container->listen(orgMoneyFormattersProvider,
                                     [this](const std::shared_ptr<const OrgMoneyFormatters>& money) {
                                       tile_->setMoney(money);
                                       viewport()->update();
                                     });
}

void ProductListView::setProducts(std::vector<Product> products) {
  // The old row number would tint whichever new product lands on that row.
  tile_->setHoveredRow(-1);
  model_->setProducts(std::move(products));
  refit();
}

void ProductListView::showProducts(std::vector<const Product*> rows) {
  tile_->setHoveredRow(-1);
  model_->showProducts(std::move(rows));
  refit();
}

void ProductListView::setSeparation(ProductListTile::Separation separation) {
  tile_->setSeparation(separation);
  refit();
  viewport()->update();
}

void ProductListView::setFitsContents(bool fits, int bottomSpace) {
  fits_ = fits;
  bottomSpace_ = bottomSpace;
  setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  refit();
}

// Five divider rows with a bottom space of 16 give 5 * 65 + 16 = 341 px; as cards they give 5 * 72
// + 16 = 376. An empty list keeps just the bottom space.
void ProductListView::refit() {
  if (!fits_) return;
  setFixedHeight(model_->rowCount() * tile_->rowStep() + bottomSpace_);
}

void ProductListView::tapRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // A copy, so the product stays intact if the model's rows are replaced while the call below is
  // running.
  const Product product = model_->product(row);
  if (mode_ == ProductTileMode::edit) {
    context_.router->push("/inventory/edit", std::any(product));
  } else {
    showProductDetailDialog(this, context_, product);
  }
}

void ProductListView::leaveEvent(QEvent* event) {
  // entered() reports only rows the mouse moves onto, so leaving the list has to clear the tint
  // here.
  tile_->setHoveredRow(-1);
  viewport()->update();
  QListView::leaveEvent(event);
}

}  // namespace quellix::app
