/*
 * Ties the names of the four stock forms to the code that creates their pages, so a page is made
 * only when its name is asked for.
 */
#include "app/inventory/stock_form_screens.h"

#include "app/inventory/purchase_return_screen.h"
#include "app/inventory/sales_return_screen.h"
#include "app/inventory/stock_adjustment_screen.h"
#include "app/inventory/stock_entry_screen.h"
#include "app/shell/screen_registry.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerStockFormScreens(ScreenRegistry& registry) {
  // Needs its own factory because this constructor also takes the entry type, read from the
  // route's arguments.
  registry.add("StockEntryScreen", [](const ScreenContext& context, const RoutePage& page, QWidget* parent) -> QWidget* {
    return new StockEntryScreen(context, page.arguments.stockEntryType, parent);
  });
  registry.add<StockAdjustmentScreen>("StockAdjustmentScreen");
  registry.add<PurchaseReturnScreen>("PurchaseReturnScreen");
  registry.add<SalesReturnScreen>("SalesReturnScreen");
}

}  // namespace quellix::app
