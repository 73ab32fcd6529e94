#include "app/inventory/stock_form_screens.h"

#include "app/inventory/purchase_return_screen.h"
#include "app/inventory/sales_return_screen.h"
#include "app/inventory/stock_adjustment_screen.h"
#include "app/inventory/stock_entry_screen.h"
#include "app/shell/screen_registry.h"
#include "core/navigation/route_page.h"

namespace quellix::app {

void registerStockFormScreens(ScreenRegistry& registry) {
  registry.add("StockEntryScreen", [](const ScreenContext& context, const RoutePage& page) -> QWidget* {
    return new StockEntryScreen(context, page.arguments.stockEntryType);
  });
  registry.add("StockAdjustmentScreen", [](const ScreenContext& context, const RoutePage&) -> QWidget* {
    return new StockAdjustmentScreen(context);
  });
  registry.add("PurchaseReturnScreen", [](const ScreenContext& context, const RoutePage&) -> QWidget* {
    return new PurchaseReturnScreen(context);
  });
  registry.add("SalesReturnScreen", [](const ScreenContext& context, const RoutePage&) -> QWidget* {
    return new SalesReturnScreen(context);
  });
}

}  // namespace quellix::app
