#include "app/inventory/inventory_screens.h"

#include "app/inventory/expiring_stock_screen.h"
#include "app/inventory/inventory_home_screen.h"
#include "app/inventory/low_stock_screen.h"
#include "app/inventory/product_catalog_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerInventoryScreens(ScreenRegistry& registry) {
  registry.add("InventoryScreen",
               [](const ScreenContext& context, const RoutePage&) -> QWidget* { return new InventoryScreen(context); });
  registry.add("ProductCatalogScreen", [](const ScreenContext& context, const RoutePage&) -> QWidget* {
    return new ProductCatalogScreen(context);
  });
  registry.add("LowStockScreen",
               [](const ScreenContext& context, const RoutePage&) -> QWidget* { return new LowStockScreen(context); });
  registry.add("ExpiringStockScreen", [](const ScreenContext& context, const RoutePage&) -> QWidget* {
    return new ExpiringStockScreen(context);
  });
}

}  // namespace quellix::app
