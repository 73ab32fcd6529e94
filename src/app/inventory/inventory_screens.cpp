#include "app/inventory/inventory_screens.h"

#include "app/inventory/expiring_stock_screen.h"
#include "app/inventory/inventory_home_screen.h"
#include "app/inventory/low_stock_screen.h"
#include "app/inventory/product_catalog_screen.h"
#include "app/shell/screen_registry.h"

namespace quellix::app {

void registerInventoryScreens(ScreenRegistry& registry) {
  registry.add("InventoryScreen",
               [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* { return new InventoryScreen(context, parent); });
  registry.add("ProductCatalogScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new ProductCatalogScreen(context, parent);
  });
  registry.add("LowStockScreen",
               [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* { return new LowStockScreen(context, parent); });
  registry.add("ExpiringStockScreen", [](const ScreenContext& context, const RoutePage&, QWidget* parent) -> QWidget* {
    return new ExpiringStockScreen(context, parent);
  });
}

}  // namespace quellix::app
