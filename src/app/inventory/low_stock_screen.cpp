/*
 * Fills the stock alert page with low-stock products: read loads them into products_, and filter
 * narrows that stored list without asking the service again.
 */
#include "app/inventory/low_stock_screen.h"

#include "app/inventory/product_list_view.h"
#include "core/inventory/inventory_service.h"

namespace quellix::app {

namespace {

// Sets the gap between rows here, because the base constructor already receives the finished list.
ProductListView* lowStockList(const ScreenContext& context) {
  auto* list = new ProductListView(context, ProductTileMode::detail);
  list->setSeparation(ProductListTile::Separation::gap);
  return list;
}

}  // namespace

LowStockScreen::LowStockScreen(const ScreenContext& context, QWidget* parent)
    : LowStockScreen(context, lowStockList(context), parent) {}

LowStockScreen::LowStockScreen(const ScreenContext& context, ProductListView* list, QWidget* parent)
    : StockAlertScreen(context, QStringLiteral("LowStockScreen"), QStringLiteral("Search low stock items..."), list,
                       parent),
      list_(list) {}

void LowStockScreen::read(InventoryService& service, const std::string& orgId) {
  products_ = service.getLowStockProducts(orgId);
}

void LowStockScreen::filter(const std::string& search) {
  std::vector<Product> shown = StockAlertLists::filterLowStock(products_, search);
  // Must be read before the move, which leaves shown unspecified.
  const bool any = !shown.empty();
  list_->setProducts(std::move(shown));
  // The unfiltered products_ tells nothing loaded from nothing matched.
  showRows(any, StockAlertLists::lowStockEmpty(products_.empty(), search));
}

}  // namespace quellix::app
